// A host written in C++, built with find_package(cobranca) against the installed module alone: it
// links the library, calls the session exports the header declares, and fills a remittance screen
// with the header's own classes for a generator it looks up by name, as the ERP does. Every call
// goes down an error path, and each must answer and return.
// Argument: a folder to write in. Exit status 0 when every answer was the expected one.

#include <cobranca/ArquivoRemessa.h>
#include <cobranca/cobranca.h>

#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

namespace {
int failures = 0;

void expect(const char *call, int32_t answer, int32_t expected) {
    std::printf("%s -> %d\n", call, int(answer));
    std::fflush(stdout);
    if (answer != expected) {
        std::fprintf(stderr, "cpp_host: %s answered %d, expected %d\n", call, int(answer), int(expected));
        ++failures;
    }
}

// One instruction row with only the columns named.
void umaLinha(cobranca::TF_ArquivoRemessaDetalhe &tela, const QStringList &colunas) {
    QList<cobranca::FieldDef> campos;
    cobranca::Row linha;
    for (const QString &c : colunas) {
        campos.push_back({c, cobranca::FieldType::String});
        linha << QStringLiteral("1");
    }
    tela.qryRemessaCNAB400.LoadData(campos, {linha});
}
} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cpp_host FOLDER\n");
        return 2;
    }
    const QString pasta = QString::fromUtf8(argv[1]);
    expect("SetEmpresa before DBSyncXE", SetEmpresa(1), 0);
    expect("DBSyncXE(missing folder)", DBSyncXE(0, 0, "SERVER NAME=/nonexistent/cobranca/erp"), 0);

    const auto gerador =
        reinterpret_cast<cobranca::GeradorRemessa>(dlsym(RTLD_DEFAULT, "ex_gera_remessa_cobranca_bradesco"));
    if (!gerador) {
        std::fprintf(stderr, "cpp_host: no export ex_gera_remessa_cobranca_bradesco\n");
        return 1;
    }
    expect("generator(nullptr)", gerador(nullptr), 0);
    cobranca::TF_ArquivoRemessaDetalhe *nenhuma = nullptr;
    expect("generator(&nullptr)", gerador(&nenhuma), 0);

    cobranca::TF_ArquivoRemessaDetalhe tela;
    cobranca::TF_ArquivoRemessaDetalhe *variavel = &tela;
    umaLinha(tela, {QStringLiteral("NOME_EMPRESA")});
    tela.NomeArquivoRemessa = pasta + QStringLiteral("/nao-existe/remessa.rem");
    expect("generator(file in a missing folder)", gerador(&variavel), 0);

    tela.NomeArquivoRemessa = pasta + QStringLiteral("/remessa.rem");
    expect("generator(a column missing)", gerador(&variavel), 0);

    tela.rgLayout.ItemIndex = 0; // CNAB 240: refused with a message, the file left empty
    expect("generator(layout refused)", gerador(&variavel), 1);
    if (QFileInfo(tela.NomeArquivoRemessa).size() != 0) {
        std::fprintf(stderr, "cpp_host: the refused layout left records behind\n");
        ++failures;
    }
    expect("LibExit", LibExit(), 1);
    std::puts(failures == 0 ? "ok" : "FAILED");
    return failures == 0 ? 0 : 1;
}
