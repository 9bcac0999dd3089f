#pragma once
// One convention for every JSON document the command prints, so that a job parses them all alike:
// keys in lower case with their words joined by "_"; dates as ISO 8601 text ("2026-12-18") or
// null; amounts in reais as numbers rounded to the cent (123.45). The facts of a return line have
// their names here, so every command that prints one (`retorno ler`, `retorno relatorio`, the
// import) names them alike.

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace host::json {

// A return line, as the file has it and as the database keeps it.
inline const QString kLinha = QStringLiteral("linha");
inline const QString kOcorrencia = QStringLiteral("ocorrencia");
inline const QString kDescricaoOcorrencia = QStringLiteral("descricao_ocorrencia");
inline const QString kMotivos = QStringLiteral("motivos");
inline const QString kMotivoProtesto = QStringLiteral("motivo_protesto");
inline const QString kNossoNumero = QStringLiteral("nosso_numero");
inline const QString kSeuNumero = QStringLiteral("seu_numero");
inline const QString kNumeroTitulo = QStringLiteral("numero_titulo");
inline const QString kDataVencimento = QStringLiteral("data_vencimento");
inline const QString kDataMovimento = QStringLiteral("data_movimento");
inline const QString kDataCredito = QStringLiteral("data_credito");
inline const QString kValorPago = QStringLiteral("valor_pago");
inline const QString kValorDespesa = QStringLiteral("valor_despesa");
inline const QString kValorDesconto = QStringLiteral("valor_desconto");
inline const QString kValorAcrescimo = QStringLiteral("valor_acrescimo");
inline const QString kValorEncargos = QStringLiteral("valor_encargos");
inline const QString kProblemas = QStringLiteral("problemas");
// The totals of the lines of one occurrence.
inline const QString kLinhas = QStringLiteral("linhas");
// The keys of the ERP rows the documents name.
inline const QString kCodigoBanco = QStringLiteral("codigo_banco");
inline const QString kCodigoEmpresa = QStringLiteral("codigo_empresa");
inline const QString kNumeroConta = QStringLiteral("numero_conta");
inline const QString kSequencialRetorno = QStringLiteral("sequencial_retorno");
inline const QString kSequencialRemessa = QStringLiteral("sequencial_remessa");
inline const QString kArquivo = QStringLiteral("arquivo");

// A date as ISO 8601 text; null when there is none.
QJsonValue data(const QDate &d);
// An amount in reais rounded to the cent.
QJsonValue valor(double reais);
// The document as the command prints it: indented, without the last line end.
QString texto(const QJsonObject &documento);

} // namespace host::json
