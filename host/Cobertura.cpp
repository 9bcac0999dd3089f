#include "Cobertura.h"

#include "erp/DemoCatalogue.h"
#include "importers/Frame.h"
#include "importers/Importers.h"
#include "platform/Errors.h"
#include "remittance/Generators.h"

#include <QMap>
#include <QStringList>
#include <set>

namespace host {

namespace {

const QString kInicio = QStringLiteral("<!-- cobertura -->");
const QString kFim = QStringLiteral("<!-- /cobertura -->");

// The layout items ("Layout do Arquivo") by name.
QString layout(int item) {
    switch (item) {
    case 0:
        return QStringLiteral("CNAB 240");
    case 1:
        return QStringLiteral("CNAB 400");
    case 2:
        return QStringLiteral("CNAB 444");
    case 3:
        return QStringLiteral("CNAB 240 Autbank");
    default:
        return QString::number(item);
    }
}

// An export name without its common prefix, marked when the module does not have it yet.
QString exportName(const QString &name, bool present) {
    QString curto = name;
    for (const char *prefixo :
         {"ex_gera_remessa_cobranca_", "ex_importa_retorno_cobranca_", "ex_importa_retorno_"})
        if (curto.startsWith(QLatin1StringView(prefixo))) {
            curto.remove(0, int(qstrlen(prefixo)));
            break;
        }
    curto = u'`' + curto + u'`';
    return present ? curto : curto + QStringLiteral(" (falta)");
}

struct Linha {
    QString banco;
    QStringList geradores, importadores;
    std::set<int> remessa, retorno;
};

} // namespace

QString tabelaDeCobertura() {
    const QStringList geradores = remittance::generatorNames();
    const QStringList importadores = importers::importerNames();

    QMap<int, Linha> linhas;
    for (const erp::DemoBank &b : erp::demoBanks())
        linhas[b.code].banco =
            QStringLiteral("%1 %2").arg(b.code, 3, 10, QLatin1Char('0')).arg(QString::fromLatin1(b.name));
    for (const erp::DemoGenerator &g : erp::demoGenerators()) {
        const QString nome = QString::fromLatin1(g.exportName);
        Linha &l = linhas[g.bankCode];
        l.geradores << exportName(nome, geradores.contains(nome));
        l.remessa.insert(g.layoutRemessa);
    }
    // Each importer under the bank its file names are checked against (the return's own bank: none).
    QStringList semBanco;
    for (const erp::DemoImporter &i : erp::demoImporters()) {
        const QString nome = QString::fromLatin1(i.exportName);
        const bool tem = importadores.contains(nome);
        if (i.bankCode == 0) {
            semBanco << exportName(nome, tem);
            continue;
        }
        Linha &l = linhas[i.bankCode];
        l.importadores << exportName(nome, tem);
        if (const importers::ImporterLayout *layout = importers::findLayout(nome))
            l.retorno.insert(layout->layouts.begin(), layout->layouts.end());
        else
            l.retorno.insert(i.layoutRetorno);
    }

    auto itens = [](const std::set<int> &s) {
        QStringList nomes;
        for (int item : s)
            nomes << layout(item);
        return nomes.isEmpty() ? QStringLiteral("—") : nomes.join(QStringLiteral(", "));
    };
    QStringList out;
    out << QStringLiteral("| banco | geradores (`ex_gera_remessa_cobranca_…`) | importadores "
                          "(`ex_importa_retorno_cobranca_…`) | remessa | retorno |")
        << QStringLiteral("|---|---|---|---|---|");
    for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
        const Linha &l = it.value();
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |")
                   .arg(l.banco.isEmpty() ? QString::number(it.key()) : l.banco,
                        l.geradores.isEmpty() ? QStringLiteral("—") : l.geradores.join(QStringLiteral(", ")),
                        l.importadores.isEmpty() ? QStringLiteral("—")
                                                 : l.importadores.join(QStringLiteral(", ")),
                        itens(l.remessa), itens(l.retorno));
    }
    out << QStringLiteral("| banco do retorno | — | %1 | — | — |").arg(semBanco.join(QStringLiteral(", ")));
    int temGerador = 0, temImportador = 0;
    for (const erp::DemoGenerator &g : erp::demoGenerators())
        temGerador += geradores.contains(QString::fromLatin1(g.exportName)) ? 1 : 0;
    for (const erp::DemoImporter &i : erp::demoImporters())
        temImportador += importadores.contains(QString::fromLatin1(i.exportName)) ? 1 : 0;
    out << QString()
        << QStringLiteral("O módulo tem %1 dos %2 geradores e %3 dos %4 importadores do catálogo.")
               .arg(temGerador)
               .arg(erp::demoGenerators().size())
               .arg(temImportador)
               .arg(erp::demoImporters().size());
    return out.join(u'\n') + u'\n';
}

QString readmeComCobertura(const QString &readme) {
    const qsizetype inicio = readme.indexOf(kInicio);
    const qsizetype fim = readme.indexOf(kFim);
    if (inicio < 0 || fim < inicio)
        throw platform::Error(
            QStringLiteral("O README não tem as marcas %1 e %2 da tabela de cobertura.").arg(kInicio, kFim));
    const qsizetype depois = inicio + kInicio.size();
    return readme.left(depois) + u'\n' + tabelaDeCobertura() + readme.mid(fim);
}

} // namespace host
