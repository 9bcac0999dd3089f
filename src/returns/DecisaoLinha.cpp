#include "returns/DecisaoLinha.h"

#include "platform/Values.h"

namespace returns {

using platform::RoundCents;

namespace {

// The complement is what the instruction says it is: a date, a number, or any text.
bool complementoValido(const LinhaADecidir &l) {
    const QString complemento = l.complemento.trimmed();
    double numero = 0;
    if (l.tipoComplemento == u"D") return platform::StrToDateDef(complemento, QDate()).isValid();
    if (l.tipoComplemento == u"N") return platform::TryStrToFloat(complemento, numero);
    return true;
}

} // namespace

DecisaoLinha decideLinha(const LinhaADecidir &l) {
    DecisaoLinha d;
    if (l.servico && l.titulo <= 0) {
        d.destino = Destino::Ignorada;
        return d;
    }
    if (!l.servico && l.excluida) {
        d.destino = Destino::Excluida;
        d.motivo = QStringLiteral("Linha Ignorada");
        return d;
    }

    // Settlements the company's rules hold back: an underpaid title when it refuses discounts, a
    // surcharge before the due date or any surcharge when it refuses them.
    const bool bloqueada =
        l.movimenta &&
        ((l.tipoDesconto.toUpper() == u"N" && RoundCents(l.valorTitulo) > RoundCents(l.valorPago)) ||
         (l.tipoAcrescimo == u"N" && l.valorAcrescimo > 0 && !l.vencido) ||
         (l.tipoAcrescimo == u"T" && l.valorAcrescimo > 0));
    const bool parcial = l.tipoDesconto == u"P" && l.valorDesconto > 0;
    if (bloqueada) {
        d.destino = Destino::Bloqueada;
        d.motivo = l.valorAcrescimo <= 0 ? QStringLiteral("Titulo com desconto")
                                         : QStringLiteral("Titulo com acréscimo");
    } else {
        d.insereInstrucao = l.executaInstrucao;
        d.insereRecebimento = l.movimenta ? 1 : 0;
        d.insereInstrucaoAbatimento = l.tipoDesconto == u"I" ? 1 : 0;
        d.liquidacaoParcial = parcial ? 1 : 0;
        d.destino = !l.movimenta ? Destino::Instrucao : parcial ? Destino::Parcial : Destino::Liquidada;
        if (parcial) d.motivo = QStringLiteral("Liquidação Parcial");
    }
    // Money on a title settled before is not booked again; the item does not count it and the run
    // says so. (The web service repeats a boleto's paid amount on each of its movements: only a
    // bank file's line is a payment of its own.)
    d.liquidado = d.insereRecebimento == 1 && !parcial && !l.baixado ? 1 : 0;
    d.pagamentoNaoLancado = !l.servico && d.insereRecebimento == 1 && l.baixado && l.valorPago > 0;

    if (l.executaInstrucao == 1 && !complementoValido(l)) {
        d.destino = Destino::Rejeitada;
        d.erro = QStringLiteral("Erro na Formatação do Tipo do Complemento da Instrução de Código ") +
                 platform::FloatToStr(l.instrucao) + QStringLiteral("! Por favor, verifique o Cadastro! ");
    }
    return d;
}

} // namespace returns
