#include "Telas.h"

#include "Database.h"
#include "ModuleLibrary.h"
#include "Remessa.h"
#include "RetornoImportar.h"
#include "SimuladorBanco.h"
#include "platform/Codec.h"
#include "platform/Errors.h"
#include "platform/Query.h"
#include "returns/U_ArquivoRetorno.h"
#include "returns/U_ArquivoRetornoDetalhe.h"
#include "returns/U_ArquivoRetornoDetalheTitulo.h"
#include "session/Module.h"
#include "session/Utilities.h"
#include "ui/C_PesquisaGlobal_sg.h"
#include "widgets/Desktop.h"
#include "widgets/FormWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>

namespace host {

namespace {

void out(const QString &text) {
    QTextStream(stdout) << text << Qt::endl;
}

} // namespace

// The list screen through the module's export, as the ERP opens it.
int abreRetorno(const QString &db, double empresa, bool modal) {
    ModuleLibrary module;
    module.DBSyncXE(connectionTextFor(db, empresa));
    module.SetEmpresa(empresa);
    module.Ex_F_ArquivoRetorno(modal);
    // Modeless, the screen runs in the application object the module made, until it is closed.
    if (!modal && QCoreApplication::instance()) QCoreApplication::exec();
    return 0;
}

namespace {

// The Bradesco account the pictures import into (one whose returns are files, not the boleto web
// service's) and the pending remittance of that same account, so every picture shows the lines of
// one account.
struct ContaDemo {
    double empresa = 0, banco = 0, remessa = 0;
    QString numero;
};

ContaDemo contaBradesco(const QString &db) {
    auto c = openDatabase(db);
    platform::Query q(*c, QStringLiteral("SELECT cc.CODIGO_EMPRESA, a.CODIGO_BANCO, cc.NUMERO_CONTA, "
                                         "r.SEQUENCIAL_REMESSA "
                                         "FROM ORBIS_FIN.CONTA_CORRENTE cc JOIN ORBIS_FIN.AGENCIA a "
                                         "ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA "
                                         "JOIN ORBIS_FIN.REMESSA r ON r.SEQUENCIAL_CONTA_CORRENTE = "
                                         "cc.SEQUENCIAL_CONTA_CORRENTE AND r.SITUACAO = 'P' "
                                         "WHERE cc.GERADOR_REMESSA = :GERADOR "
                                         "AND COALESCE(cc.TIPO_REMESSA, ' ') NOT IN ('PM', 'PA') "
                                         "ORDER BY cc.SEQUENCIAL_CONTA_CORRENTE, r.SEQUENCIAL_REMESSA DESC"));
    q.ParamByName(QStringLiteral("GERADOR")).setAsString(QStringLiteral("ex_gera_remessa_cobranca_bradesco"));
    q.Open();
    if (q.IsEmpty())
        throw platform::Error(QStringLiteral(
            "O banco de dados não tem uma conta Bradesco com remessa pendente para as telas."));
    return {q.Fields(0).AsFloat(), q.Fields(1).AsFloat(), q.Fields(3).AsFloat(), q.Fields(2).AsString()};
}

// One return imported for the pictures; anything short of a whole import stops them.
RetornoResultado importaParaAsTelas(const RetornoPedido &pedido) {
    const RetornoResultado r = importarRetorno(pedido);
    if (!r.concluido) throw platform::Error(QStringLiteral("A importação não terminou: ") + r.falha);
    if (!r.naoGravadas.isEmpty())
        throw platform::Error(QStringLiteral("A importação não gravou: ") +
                              r.naoGravadas.join(QStringLiteral("; ")));
    return r;
}

bool retornoProcessado(const QString &db, double retorno) {
    auto c = openDatabase(db);
    platform::Query q(*c, QStringLiteral("SELECT MAX(PROCESSADO) FROM ORBIS_FIN.LOG_RETORNO "
                                         "WHERE SEQUENCIAL_RETORNO = :R"));
    q.ParamByName(QStringLiteral("R")).setAsFloat(retorno);
    q.Open();
    return !q.IsEmpty() && !q.Fields(0).IsNull() && q.Fields(0).AsInteger() == 1;
}

// A copy of the file's first detail record naming a title the ERP does not know, placed before
// the trailer, so one line of the return is rejected when processed.
void acrescentaTituloDesconhecido(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw platform::IOError(QStringLiteral("Não foi possível ler ") + path);
    const platform::BankFileCodec &codec = platform::BankFileCodec::configured();
    QStringList registros = codec.decode(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    f.close();
    if (registros.size() < 3) return;
    QString novo = registros[1];
    novo.replace(37 + 10, 15, QStringLiteral("%1").arg(999999999, 15, 10, QLatin1Char('0')));
    novo.replace(70, 11, QStringLiteral("99999999999"));
    const QString trailer = registros.takeLast();
    registros << novo << trailer;
    for (int i = 1; i < registros.size(); ++i)
        registros[i].replace(394, 6, QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw platform::IOError(QStringLiteral("Não foi possível gravar ") + path);
    f.write(codec.encode(registros.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

void salva(QWidget &janela, const QString &arquivo) {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    if (!janela.grab().save(arquivo))
        throw platform::IOError(QStringLiteral("Não foi possível gravar ") + arquivo);
    out(QStringLiteral("Tela gravada em %1").arg(arquivo));
}

// The database the pictures are taken on, in `copia`: the files of the SQLite folder copied, or a
// new demo database when the folder holds none. The pictures import and process returns, which
// must not happen to the operator's database. A PostgreSQL database is not copied (that needs a
// server-side copy, with no other session on it): the pictures are taken on a demo database.
QString copiaDaBase(const QString &db, const QTemporaryDir &copia) {
    if (!copia.isValid())
        throw platform::IOError(QStringLiteral("Não foi possível criar a pasta temporária das telas: ") +
                                copia.errorString());
    const QString destino = QDir(copia.path()).filePath(QStringLiteral("erp"));
    if (db.startsWith(QStringLiteral("pg:"))) {
        out(QStringLiteral("As telas são gravadas sobre uma base de demonstração temporária; a base "
                           "PostgreSQL informada não é usada."));
        createDatabase(destino, true);
        return destino;
    }
    const QDir origem(db);
    const QStringList arquivos = origem.entryList(QDir::Files);
    if (arquivos.isEmpty()) {
        createDatabase(destino, true);
        return destino;
    }
    if (!QDir().mkpath(destino))
        throw platform::IOError(QStringLiteral("Não foi possível criar a cópia da base em ") + destino);
    for (const QString &arquivo : arquivos)
        if (!QFile::copy(origem.filePath(arquivo), QDir(destino).filePath(arquivo)))
            throw platform::IOError(QStringLiteral("Não foi possível copiar ") + origem.filePath(arquivo) +
                                    QStringLiteral(" para a base das telas."));
    return destino;
}

} // namespace

// A copy of the database (or the demo database when there is none), a Bradesco remittance answered
// by the simulated bank with one title it does not know, imported and processed, and the screens
// drawn off screen: the list, the detail with its lines, the bank lookup. The database given is
// never changed.
int capturaTelas(const QString &original, const QString &saida) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    widgets::exigeTelaGrafica();
    const QTemporaryDir copia;
    const QString db = copiaDaBase(original, copia);
    if (!QDir().mkpath(saida)) throw platform::IOError(QStringLiteral("Não foi possível criar ") + saida);
    int argc = 1;
    char nome[] = "cobranca";
    char *argv[] = {nome, nullptr};
    QApplication app(argc, argv);

    const ContaDemo conta = contaBradesco(db);
    QTemporaryDir pasta;
    RemessaPedido pedidoRemessa;
    pedidoRemessa.db = db;
    pedidoRemessa.remessa = conta.remessa;
    pedidoRemessa.saida = QDir(pasta.path()).filePath(QStringLiteral("bradesco.rem"));
    const RemessaResultado remessa = gerarRemessa(pedidoRemessa);
    const QDate hoje = QDate::currentDate();
    const auto nomeDoRetorno = [&](int n) {
        return QDir(pasta.path())
            .filePath(QStringLiteral("CB%1%2.RET")
                          .arg(hoje.toString(QStringLiteral("ddMM")))
                          .arg(n, 2, 10, QChar(u'0')));
    };
    const QString arquivo = nomeDoRetorno(1);
    simularBanco(remessa.arquivo, arquivo, 50, hoje);
    acrescentaTituloDesconhecido(arquivo);
    RetornoPedido pedido;
    pedido.db = db;
    pedido.empresa = conta.empresa;
    pedido.banco = conta.banco;
    pedido.conta = conta.numero;
    pedido.arquivo = arquivo;
    const RetornoResultado importado = importaParaAsTelas(pedido);
    // A second return of the same account, the entries confirmed and nothing paid, stays pending:
    // the list shows it in red, with the warning.
    pedido.arquivo = nomeDoRetorno(2);
    simularBanco(remessa.arquivo, pedido.arquivo, 0, hoje);
    importaParaAsTelas(pedido);

    session::moduleLoad();
    session::dbSync(connectionTextFor(db, conta.empresa).toUtf8().constData());
    struct Fim {
        ~Fim() {
            returns::F_ArquivoRetorno = nullptr;
            session::libExit();
        }
    } fim;
    session::setEmpresa(conta.empresa);
    platform::ConsoleDialogs respostas(true);
    respostas.setQuiet(true);
    platform::DialogsScope escopo(respostas);

    auto lista = std::make_unique<returns::TF_ArquivoRetorno>();
    returns::F_ArquivoRetorno = lista.get();
    lista->Show();
    lista->nedtCodBanco.setText(QString::number(qint64(conta.banco)));
    lista->nedtCodBanco.Exit();
    lista->B_Localiza.Click();
    const auto localiza = [&] {
        lista->Main_CDS.Locate(QStringLiteral("SEQUENCIAL_RETORNO"), {importado.retorno});
    };
    localiza();

    QStringList fotografadas;
    const auto fotografa = [&](platform::Form &form, const QString &nome, QSize tamanho) {
        fotografadas << nome;
        std::unique_ptr<widgets::FormWindow> janela = widgets::createWindow(form);
        if (tamanho.isValid()) janela->resize(tamanho);
        janela->show();
        salva(*janela, QDir(saida).filePath(nome));
    };
    platform::ModalRunnerScope pessoa([&](platform::Form &form) {
        if (auto *detalhe = dynamic_cast<returns::TF_ArquivoRetornoDetalhe *>(&form)) {
            platform::ClientDataSet &linhas = detalhe->cdsRetorno;
            const auto marca = [&](int linha) {
                linhas.setRecNo(linha);
                linhas.Edit();
                linhas.FieldByName(QStringLiteral("SELECIONA")).setValue(1);
                linhas.Post();
                detalhe->B_Excluir.Click();
            };
            // The second line set aside; the unknown title is rejected and the run undone.
            if (linhas.RecordCount() < 3)
                throw platform::Error(QStringLiteral("O retorno das telas tem menos de três linhas."));
            marca(2);
            detalhe->B_ProcessarRetorno.Click();
            if (retornoProcessado(db, importado.retorno) || detalhe->cdsErros.IsEmpty())
                throw platform::Error(
                    QStringLiteral("O título desconhecido não rejeitou o primeiro processamento."));
            linhas.First();
            fotografa(form, QStringLiteral("detalhe-retorno-rejeitado.png"), QSize(1320, 660));
            // The rejected line set aside too, the rest processed: paid titles settled.
            marca(linhas.RecordCount());
            detalhe->B_ProcessarRetorno.Click();
            if (!retornoProcessado(db, importado.retorno))
                throw platform::Error(QStringLiteral("O segundo processamento não concluiu."));
            linhas.First();
            fotografa(form, QStringLiteral("detalhe-retorno-processado.png"), QSize(1320, 660));
            // A settled title's detail.
            if (!linhas.Locate(QStringLiteral("CODIGO_OCORRENCIA;SITUACAO"), {6, QStringLiteral("O")}))
                throw platform::Error(QStringLiteral("Nenhum título liquidado no retorno das telas."));
            detalhe->B_Detalhes.Click();
            detalhe->B_Sair.Click();
        } else if (dynamic_cast<returns::TF_ArquivoRetornoDetalheTitulo *>(&form)) {
            fotografa(form, QStringLiteral("detalhe-titulo.png"), QSize(520, 300));
            form.Close();
        } else if (auto *pesquisa = dynamic_cast<ui::TF_PesquisaBase *>(&form)) {
            fotografa(form, QStringLiteral("pesquisa-banco.png"), QSize());
            pesquisa->B_Cancela.Click();
        } else {
            form.setModalResult(platform::ModalResult::Cancel);
        }
    });
    lista->B_Altera.Click();
    lista->B_Localiza.Click();
    localiza();
    fotografa(*lista, QStringLiteral("lista-retornos.png"), QSize(1040, 520));
    lista->sgPesquisa1.Click();
    lista.reset();
    // A screen the steps above did not reach (a detail that did not open) is a failure too.
    const QStringList todas = {QStringLiteral("detalhe-retorno-rejeitado.png"),
                               QStringLiteral("detalhe-retorno-processado.png"),
                               QStringLiteral("detalhe-titulo.png"), QStringLiteral("lista-retornos.png"),
                               QStringLiteral("pesquisa-banco.png")};
    for (const QString &nome : todas)
        if (!fotografadas.contains(nome))
            throw platform::Error(QStringLiteral("A tela %1 não foi gravada.").arg(nome));
    return 0;
}

bool comandoDeTelas(const QStringList &arguments) {
    if (arguments.isEmpty()) return false;
    return arguments[0] == u"capturar-telas" ||
           (arguments[0] == u"retorno" &&
            (arguments.size() < 2 ||
             !QStringList{QStringLiteral("importar"), QStringLiteral("ler"), QStringLiteral("relatorio")}
                  .contains(arguments[1])));
}

bool comandoQueDesenha(const QStringList &arguments) {
    return arguments.size() >= 2 && arguments[0] == u"retorno" && arguments[1] == u"relatorio" &&
           std::any_of(arguments.begin(), arguments.end(),
                       [](const QString &a) { return a == u"--pdf" || a.startsWith(u"--pdf="); });
}

} // namespace host
