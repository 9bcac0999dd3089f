#include "importers/Deteccao.h"

#include "importers/Importers.h"
#include "importers/RecordReader.h"
#include "platform/Errors.h"

namespace importers {

namespace {

// What the header record says of the file's shape.
struct Forma {
    QString banco;
    int largura = 0;
    int layout = -1;      // -1: no header the module knows
    bool remessa = false; // the header says remittance, not return
};

bool soDigitos(const QString &text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return true;
}

Forma formaDe(const QString &primeiro) {
    const RecordReader r(primeiro);
    Forma f;
    f.largura = r.size();
    // CNAB 240 file header: bank code, batch "0000", record type "0" (real files come with their
    // trailing blanks trimmed, or a few characters too long). A CNAB 400 header starts "0" and
    // says "RETORNO" or "REMESSA" where these stand.
    if (soDigitos(r.raw(1, 3)) && r.raw(4, 5) == u"00000") {
        f.banco = r.raw(1, 3);
        f.layout = 0;
    } else if (f.largura >= 300 && r.raw(1, 1) == u"0") {
        // A header one character too long (a blank too many, or a letter written in two bytes
        // before the bank's name) carries the code one position later.
        const int pos = !soDigitos(r.raw(77, 3)) && f.largura == 401 ? 78 : 77;
        if (!soDigitos(r.raw(pos, 3))) return f;
        f.banco = r.raw(pos, 3);
        f.layout = f.largura >= 440 ? 2 : 1;
        f.remessa = r.raw(2, 1) == u"1";
    }
    return f;
}

int larguraDoItem(int item) {
    return item == 0 ? 240 : item == 2 ? 444 : 400;
}

// How well a layout fits the file's bank: 2 it names the bank, 1 it reads any bank's file,
// 0 not at all. Layouts that name no bank at all (read for the return's bank) are never guessed.
int afinidade(const ImporterLayout &layout, int banco) {
    if (!layout.headerBanks.empty()) {
        for (const QString &b : layout.headerBanks)
            if (b.toInt() == banco) return 2;
        return 0;
    }
    if (layout.bancoDoRetorno) return 1;
    return layout.bank > 0 && int(layout.bank) == banco ? 2 : 0;
}

bool leLargura(const ImporterLayout &layout, int item) {
    return layout.layouts.count(item) > 0 && layout.widthFor(item) == larguraDoItem(item);
}

// The catalogue's importers of the bank that read records of the item's width, those that name
// the bank first.
QStringList candidatos(int banco, int item) {
    QStringList nomeiam, quaisquer;
    for (const QString &nome : importerNames()) {
        const ImporterLayout *layout = findLayout(nome);
        if (!layout || !leLargura(*layout, item)) continue;
        const int a = afinidade(*layout, banco);
        if (a == 2) nomeiam << nome;
        if (a == 1) quaisquer << nome;
    }
    return nomeiam + quaisquer;
}

// The first records of the file: enough to tell the members of a bank apart by what they read,
// and the same cost whatever the file's length.
constexpr int kAmostra = 200;

QStringList amostraDe(const QString &caminho) {
    ReturnFile file(caminho);
    QStringList registros;
    QString linha;
    while (registros.size() < kAmostra && file.readLine(linha))
        registros << linha;
    return registros;
}

// How well a candidate reads the file: lines without problems count most, then any line.
int leitura(const QString &importador, const QStringList &registros, int item, double banco) {
    const LeituraRetorno l = readRecords(*findLayout(importador), registros, item, banco);
    int limpas = 0;
    for (const LinhaRetorno &linha : l.linhas)
        if (linha.problemas.isEmpty()) ++limpas;
    return limpas * 2 + (l.linhas.empty() ? 0 : 1);
}

Deteccao doBanco(const Forma &f, const QString &banco, const QStringList &registros,
                 const ProgressoDeteccao &progresso = {}) {
    Deteccao d;
    d.banco = banco;
    d.largura = f.largura;
    d.remessa = f.remessa;
    if (f.layout < 0 || f.remessa) return d;
    d.layout = f.layout;
    bool ok = false;
    const int codigo = banco.toInt(&ok);
    if (!ok) return d;
    QStringList todos = candidatos(codigo, f.layout);
    if (todos.isEmpty()) return d;
    // Members of one bank are told apart by the records they read (Banco do Brasil's type 7
    // details of a seven-digit agreement, type 1 of a six-digit one): the first that reads best.
    // A bank with one member needs no reading to choose it.
    int melhor = -1;
    QString escolhido = todos.size() == 1 ? todos.front() : QString();
    for (int i = 0; todos.size() > 1 && i < todos.size(); ++i) {
        if (progresso) progresso(i, int(todos.size()));
        const int nota = leitura(todos[i], registros, f.layout, codigo);
        if (nota > melhor) {
            melhor = nota;
            escolhido = todos[i];
        }
    }
    if (progresso) progresso(int(todos.size()), int(todos.size()));
    todos.removeOne(escolhido);
    d.importador = escolhido;
    d.alternativas = todos;
    return d;
}

} // namespace

QString Deteccao::mensagem() const {
    if (remessa)
        return QStringLiteral("O arquivo é uma remessa, não um retorno: banco %1, registros de %2 posições.")
            .arg(banco)
            .arg(largura);
    return QStringLiteral("Nenhum importador reconhece o arquivo: banco %1, registros de %2 posições.")
        .arg(banco.isEmpty() ? QStringLiteral("não identificado") : banco)
        .arg(largura);
}

Deteccao detectaRetorno(const QStringList &registros, const ProgressoDeteccao &progresso) {
    const Forma f = formaDe(registros.value(0));
    return doBanco(f, f.banco, registros, progresso);
}

Deteccao detectaArquivo(const QString &caminho, const ProgressoDeteccao &progresso) {
    return detectaRetorno(amostraDe(caminho), progresso);
}

Deteccao detectaForcado(const QString &caminho, const QString &importador, const QString &banco) {
    const QStringList registros = amostraDe(caminho);
    Forma f = formaDe(registros.value(0));
    // Forced, a header the module does not know is read by its width.
    if (f.layout < 0) f.layout = f.largura >= 300 ? (f.largura >= 440 ? 2 : 1) : 0;
    f.remessa = false;
    if (importador.isEmpty()) return doBanco(f, banco.isEmpty() ? f.banco : banco, registros);
    Deteccao d;
    d.banco = banco.isEmpty() ? f.banco : banco;
    d.largura = f.largura;
    const ImporterLayout *layout = findLayout(importador);
    if (!layout) return d;
    // The item of the file's width when the importer reads it; otherwise the first it accepts.
    if (leLargura(*layout, f.layout)) {
        d.layout = f.layout;
    } else if (!layout->layouts.empty()) {
        d.layout = *layout->layouts.begin();
    } else {
        return d;
    }
    d.importador = importador;
    return d;
}

LeituraRetorno leRetorno(const QString &caminho, const Deteccao &deteccao) {
    const ImporterLayout *layout = findLayout(deteccao.importador);
    if (!layout) throw platform::Error(deteccao.mensagem());
    ReturnFile file(caminho);
    return readRecords(*layout, file, deteccao.layout, deteccao.codigoBanco());
}

LeituraRetorno leRetorno(const QString &caminho, const Deteccao &deteccao, const EntregaLinha &entrega) {
    const ImporterLayout *layout = findLayout(deteccao.importador);
    if (!layout) throw platform::Error(deteccao.mensagem());
    ReturnFile file(caminho);
    return readRecords(*layout, file, deteccao.layout, deteccao.codigoBanco(), entrega);
}

} // namespace importers
