/*
 * Declares the read-only title detail dialog. The caller sets chave_titulo before showing it, and
 * FormShow fills every edit from qryTitulo.
 */
#pragma once
// The read-only detail of a return line's title: number, due dates, value and the client.

#include "platform/Query.h"
#include "session/Utilities.h"
#include "ui/C_Single_Form.h"

namespace returns {

class TF_ArquivoRetornoDetalheTitulo : public ui::TCF_Single_Form7 {
public:
    explicit TF_ArquivoRetornoDetalheTitulo(platform::Connection &connection = session::mainConnection());

    double chave_titulo = 0; // 0: every title, the first one shown

    // qryTitulo runs on the connection given to the constructor and is the DataSource of every
    // edit below.
    platform::Query qryTitulo;
    platform::Label lblNumeroTitulo{QStringLiteral("lblNumeroTitulo"), this};
    platform::DBEdit edtNumeroTitulo{QStringLiteral("edtNumeroTitulo"), this};
    platform::Label lblVencimentoOriginal{QStringLiteral("lblVencimentoOriginal"), this};
    platform::DBEdit edtVencimentoOriginal{QStringLiteral("edtVencimentoOriginal"), this};
    platform::Label lblVencimento{QStringLiteral("lblVencimento"), this};
    platform::DBEdit edtVencimento{QStringLiteral("edtVencimento"), this};
    platform::Label lblValor{QStringLiteral("lblValor"), this};
    platform::DBEdit edtValor{QStringLiteral("edtValor"), this};
    // gbCliente groups the client's two fields, the company name and the trade name.
    platform::Panel gbCliente{QStringLiteral("gbCliente"), this};
    platform::Label lblRazaoSocial{QStringLiteral("lblRazaoSocial"), &gbCliente};
    platform::DBEdit edtRazaoSocial{QStringLiteral("edtRazaoSocial"), &gbCliente};
    platform::Label lblNomeFantasia{QStringLiteral("lblNomeFantasia"), &gbCliente};
    platform::DBEdit edtNomeFantasia{QStringLiteral("edtNomeFantasia"), &gbCliente};

    void FormShow() override;
};

} // namespace returns
