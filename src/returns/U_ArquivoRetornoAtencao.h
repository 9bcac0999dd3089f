#pragma once
// The attention list: the returns of the list screen's company still waiting to be processed,
// oldest first. Choosing one takes the list screen to its bank and day.

#include "platform/Query.h"
#include "session/Utilities.h"
#include "ui/C_Single_Form.h"

namespace returns {

class TF_ArquivoRetorno;

class TF_ArquivoRetornoAtencao : public ui::TCF_Single_Form7 {
public:
    explicit TF_ArquivoRetornoAtencao(TF_ArquivoRetorno &lista,
                                      platform::Connection &connection = session::mainConnection());

    platform::Query qryAtencao;
    platform::Grid cxGridAtencao{QStringLiteral("cxGridAtencao"), this};

    void FormShow() override;
    // Double-click on a row.
    void cxGridAtencaoDblClick();

private:
    TF_ArquivoRetorno &lista_;
};

} // namespace returns
