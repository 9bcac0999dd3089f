/*
 * Checks a CNAB file, either for structure alone or against the field maps the module's generators
 * record while writing a remittance of the given database. With a database, remessasDosGeradores
 * picks one sample remittance for each generator and mapaDoGerador replays that generator on it to
 * get its map. validaArquivo then compares the file with each map, and the generator whose map
 * leaves the fewest problems is kept.
 */
#include "Validar.h"

#include "ArquivoComum.h"
#include "Database.h"
#include "ModuleLibrary.h"
#include "RemessaContexto.h"
#include "Sessao.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "remittance/Generators.h"
#include "session/Module.h"

#include <QFile>
#include <QTemporaryDir>

namespace host {

namespace {

// The bank code the file's header carries.
QString bancoDoCabecalho(const QByteArray &conteudo) {
    // With no newline, indexOf gives -1, and left(-1) returns the whole content as the first line.
    const QByteArray primeiro = conteudo.left(conteudo.indexOf('\n'));
    // A header with "00000" at positions 4-8, as a CNAB 240 header has, starts with its bank code;
    // otherwise the CNAB 400 header's code at 77-79 is used.
    if (primeiro.mid(3, 5) == "00000") return QString::fromLatin1(primeiro.left(3));
    return QString::fromLatin1(primeiro.mid(76, 3));
}

// A remittance of the database for each generator: the gerador named, or those of the accounts of
// the header's bank.
std::vector<std::pair<QString, double>> remessasDosGeradores(platform::Connection &c, const QString &gerador,
                                                             const QString &banco) {
    // Without a generator named, every account's, those of the header's bank first (the header of
    // a correspondent's or a fund's layout may name the collecting bank).
    platform::Query q(c, QStringLiteral("SELECT cc.GERADOR_REMESSA, MIN(r.SEQUENCIAL_REMESSA), "
                                        "MAX(CASE WHEN a.CODIGO_BANCO = :BANCO THEN 0 ELSE 1 END) AS OUTRO "
                                        "FROM ORBIS_FIN.REMESSA r "
                                        "JOIN ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = "
                                        "r.SEQUENCIAL_CONTA_CORRENTE JOIN ORBIS_FIN.AGENCIA a ON "
                                        "a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                                        "WHERE cc.GERADOR_REMESSA IS NOT NULL "
                                        "GROUP BY cc.GERADOR_REMESSA ORDER BY 3, cc.GERADOR_REMESSA"));
    // An empty or non-numeric code becomes 0, which matches no agency, so every row gets OUTRO 1
    // and the list is ordered by generator name alone.
    q.ParamByName(QStringLiteral("BANCO")).setAsFloat(banco.toDouble());
    q.Open();
    std::vector<std::pair<QString, double>> todas;
    for (; !q.Eof(); q.Next()) {
        const QString nome = q.Fields(0).AsString().trimmed();
        if (!gerador.isEmpty() && nome != gerador) continue;
        // Generators the module cannot find are dropped; each kept one is paired with its lowest
        // remittance number.
        if (remittance::findGenerator(nome)) todas.emplace_back(nome, q.Fields(1).AsFloat());
    }
    return todas;
}

// The records the generator writes for the remittance, with their fields.
remittance::MapaDoLayout mapaDoGerador(platform::Connection &c, const QString &gerador, double remessa) {
    // The directory and the file written into it are removed on return; only the recorded records
    // outlive the call.
    QTemporaryDir pasta;
    cobranca::TF_ArquivoRemessaDetalhe form;
    carregarRemessa(c, remessa, form);
    platform::Query layout(c, QStringLiteral("SELECT cc.LAYOUT_REMESSA FROM ORBIS_FIN.REMESSA r JOIN "
                                             "ORBIS_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = "
                                             "r.SEQUENCIAL_CONTA_CORRENTE WHERE r.SEQUENCIAL_REMESSA = :R"));
    layout.ParamByName(QStringLiteral("R")).setAsFloat(remessa);
    layout.Open();
    // No row or a null layout selects item 1.
    form.rgLayout.ItemIndex =
        layout.IsEmpty() || layout.Fields(0).IsNull() ? 1 : int(layout.Fields(0).AsInteger());
    form.NomeArquivoRemessa = pasta.filePath(QStringLiteral("mapa.rem"));
    // Built before the generator runs, so that its writes are recorded.
    remittance::GravacaoDeRegistros gravacao;
    cobranca::TF_ArquivoRemessaDetalhe *variavel = &form;
    try {
        remittance::findGenerator(gerador)(&variavel);
    } catch (const platform::SilentAbort &) { // what it wrote before it stopped is still its layout
    }
    return remittance::MapaDoLayout::daGravacao(gravacao.registros());
}

} // namespace

Validacao validarArquivo(const QString &arquivo, const QString &db, const QString &gerador) {
    exigeArquivoComum(arquivo);
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, file.errorString()));
    const QByteArray conteudo = file.readAll();
    Validacao v;
    // Unterminated last lines count too: "A\nB" gives 1+1=2, "A\nB\n" gives 2, and empty content
    // gives 0.
    v.registros = int(conteudo.count('\n') + (conteudo.endsWith('\n') || conteudo.isEmpty() ? 0 : 1));
    const auto guarda = [&v](remittance::Conferencia c) {
        v.problemas = std::move(c.problemas);
        v.avisos = std::move(c.avisos);
    };
    // Without a database only the structure is checked, and gerador stays empty.
    if (db.isEmpty()) {
        guarda(remittance::validaArquivo(conteudo));
        return v;
    }
    Sessao sessao(connectionTextFor(db));
    auto c = openDatabase(db);
    const auto candidatos = remessasDosGeradores(*c, gerador, bancoDoCabecalho(conteudo));
    if (candidatos.empty())
        throw platform::Error(
            gerador.isEmpty() ? QStringLiteral("Nenhuma remessa da base tem um gerador do módulo.")
                              : QStringLiteral("Nenhuma remessa de conta com o gerador %1.").arg(gerador));
    // The generator whose map the file fits best.
    bool primeiro = true;
    for (const auto &[nome, remessa] : candidatos) {
        const remittance::MapaDoLayout mapa = mapaDoGerador(*c, nome, remessa);
        // A generator that recorded no records gives no map and is skipped.
        if (mapa.porTipo.empty()) continue;
        remittance::Conferencia conferencia = remittance::validaArquivo(conteudo, &mapa);
        // Only strictly fewer problems replace the choice, so on a tie the earlier candidate wins,
        // and the header's bank comes first.
        if (primeiro || conferencia.problemas.size() < v.problemas.size()) {
            v.gerador = nome;
            guarda(std::move(conferencia));
            primeiro = false;
        }
        // A perfect fit ends the search.
        if (v.problemas.empty()) break;
    }
    // When no candidate produced a map, the structural check is used and gerador stays empty.
    if (primeiro) guarda(remittance::validaArquivo(conteudo));
    return v;
}

} // namespace host
