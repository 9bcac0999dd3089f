#pragma once
// The rules a bank imposes beyond its file layout, where more than one part of the module needs
// them: the return screens, the matching and the import read them from here, so a bank that changes
// a rule changes one line.

#include <QString>

namespace erp::regras {

// Itaú (341) answers an instruction on a title it does not hold with occurrence 16 and this reason;
// the person may correct the title on the return screens before the return is processed.
inline bool itauOcorrenciaTituloNaoRegistrado(int banco, double ocorrencia) {
    return banco == 341 && ocorrencia == 16;
}
inline bool itauTituloNaoRegistrado(int banco, double ocorrencia, const QString &motivo) {
    return itauOcorrenciaTituloNaoRegistrado(banco, ocorrencia) &&
           motivo.left(32) == QStringLiteral("TÍTULO NÃO REGISTRADO NO SISTEMA");
}
// Itaú's error list changes when a return is processed, so the screens read it again.
inline bool releErrosAoProcessar(int banco) {
    return banco == 341;
}

// Sicredi (748) names the account in its files by the beneficiary code.
inline bool contaPeloCodigoCedente(int banco) {
    return banco == 748;
}

// The layout the outside billing component reads a CNAB 240 return with: Caixa (104) has its own.
inline QString layoutComponente240(int banco) {
    return banco == 104 ? QStringLiteral("SIGCB240") : QStringLiteral("FEBRABAN240");
}
// Caixa's control number carries the title alone, and its bank number is tried again by its digits.
inline bool caixaNoComponente(int banco) {
    return banco == 104;
}

} // namespace erp::regras
