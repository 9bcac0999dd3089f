#include "RetornoImportar.h"

#include "ModuleLibrary.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Values.h"
#include "returns/U_ArquivoRetorno.h"
#include "returns/U_ArquivoRetornoDetalhe.h"
#include "session/Module.h"

#include <QFileInfo>

namespace host {

namespace {

// The in-process data module, released on every way out.
struct Sessao {
    explicit Sessao(const QString &connectionText) {
        session::moduleLoad();
        try {
            session::dbSync(connectionText.toLocal8Bit().constData());
        } catch (...) {
            session::libExit();
            throw;
        }
    }
    ~Sessao() { session::libExit(); }
    Sessao(const Sessao &) = delete;
    Sessao &operator=(const Sessao &) = delete;
};

} // namespace

RetornoResultado importarRetorno(const RetornoPedido &pedido) {
    const QFileInfo arquivo(pedido.arquivo);
    if (!arquivo.isFile() || !arquivo.isReadable())
        throw platform::Error(QStringLiteral("Arquivo de retorno não encontrado: %1").arg(pedido.arquivo));
    if (pedido.conta.trimmed().isEmpty()) throw platform::Error(QStringLiteral("Informe --conta"));

    Sessao sessao(connectionTextFor(pedido.db, pedido.empresa));
    platform::ConsoleDialogs dialogos(pedido.sim);
    dialogos.setPresetFile(arquivo.absoluteFilePath());
    dialogos.setAnswer(QStringLiteral("Deseja processar o retorno?"),
                       pedido.processar ? platform::ModalResult::Yes : platform::ModalResult::No);
    platform::DialogsScope escopo(dialogos);

    RetornoResultado resultado;
    returns::TF_ArquivoRetorno lista;
    returns::F_ArquivoRetorno = &lista;
    lista.Show();
    if (!lista.SelecionaEmpresa(pedido.empresa))
        throw platform::Error(QStringLiteral("Empresa %1 não encontrada ou não permitida ao usuário.")
                                  .arg(qint64(pedido.empresa)));
    lista.nedtCodBanco.setText(platform::FloatToStr(pedido.banco));
    lista.nedtCodBanco.Exit();
    if (lista.lblBanco.Caption() == lista.sgPesquisa1.KestrelaOptions().MsgNotFound)
        throw platform::Error(QStringLiteral("Banco %1 não encontrado ou sem rotina de retorno cadastrada.")
                                  .arg(qint64(pedido.banco)));

    // Plays the person on the detail screen: the account, then the import, then "Grava".
    platform::ModalRunnerScope pessoa(
        [&](platform::Form &form) {
            auto *detalhe = dynamic_cast<returns::TF_ArquivoRetornoDetalhe *>(&form);
            if (!detalhe) {
                form.setModalResult(platform::ModalResult::Cancel);
                return;
            }
            detalhe->DBEContaCorrente.setText(pedido.conta.trimmed());
            detalhe->DBEContaCorrente.Exit();
            if (lista.Main_CDS.FieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).AsFloat() == 0) {
                resultado.falha = QStringLiteral("a conta %1 não foi aceita para o banco %2.")
                                      .arg(pedido.conta.trimmed())
                                      .arg(qint64(pedido.banco));
            } else {
                try {
                    detalhe->B_ImportarArquivo.Click();
                } catch (const platform::SilentAbort &) {
                    // The importer showed why it refused the file.
                }
                resultado.concluido = detalhe->ImportacaoConcluida;
                const auto resumo = detalhe->ResumoLinhas();
                resultado.linhas = resumo.linhas;
                resultado.titulos = resumo.titulos;
                resultado.contas = resumo.contas;
                resultado.observacoes = resumo.observacoes;
                if (!resultado.concluido) resultado.falha = QStringLiteral("a importação não foi concluída.");
                using Resultado = returns::TF_ArquivoRetornoDetalhe::Resultado;
                const auto &p = detalhe->UltimoProcessamento;
                resultado.processamento =
                    p.resultado == Resultado::Sucesso ? RetornoResultado::Processamento::Sucesso
                    : p.resultado == Resultado::Falha ? RetornoResultado::Processamento::Falha
                                                      : RetornoResultado::Processamento::Nenhum;
                // A run that was rolled back processed nothing, as its log says.
                resultado.processadas = p.resultado == Resultado::Sucesso ? p.processados : 0;
                resultado.rejeitadas = p.rejeitados;
                resultado.ignoradas = p.excluidos;
                resultado.segundosProcessamento = p.segundos;
                platform::ClientDataSet &erros = detalhe->cdsErros;
                if (erros.Active())
                    for (erros.First(); !erros.Eof(); erros.Next())
                        resultado.erros
                            << QStringLiteral("linha %1: %2")
                                   .arg(erros.FieldByName(QStringLiteral("LINHA")).AsString(),
                                        erros.FieldByName(QStringLiteral("MENSAGEM")).AsString().trimmed());
            }
            detalhe->B_Grava.Click();
            if (form.Showing()) form.setModalResult(platform::ModalResult::Cancel);
        });
    try {
        lista.B_Novo.Click();
    } catch (const platform::SilentAbort &) {
        if (resultado.falha.isEmpty()) resultado.falha = QStringLiteral("o retorno não foi criado.");
    }
    if (lista.Main_CDS.Active() && !lista.Main_CDS.IsEmpty())
        resultado.retorno = lista.Main_CDS.FieldByName(QStringLiteral("SEQUENCIAL_RETORNO")).AsFloat();
    if (resultado.linhas == 0 && resultado.concluido) {
        resultado.concluido = false;
        resultado.falha = QStringLiteral("nenhuma linha foi importada.");
    }
    returns::F_ArquivoRetorno = nullptr;
    return resultado;
}

} // namespace host
