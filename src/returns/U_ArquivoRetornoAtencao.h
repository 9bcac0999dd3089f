#pragma once
// The attention list: the returns of the list screen's company still waiting to be processed,
// oldest first. Choosing one hands its bank and day to the list screen, which goes there.

#include "platform/Query.h"
#include "session/Utilities.h"
#include "ui/C_Single_Form.h"

#include <QDate>
#include <functional>

namespace returns {

class TF_ArquivoRetornoAtencao : public ui::TCF_Single_Form7 {
public:
    using Escolha = std::function<void(double banco, const QDate &dia)>;
    TF_ArquivoRetornoAtencao(double empresa, Escolha escolhe,
                             platform::Connection &connection = session::mainConnection());

    platform::Query qryAtencao;
    platform::Grid cxGridAtencao{QStringLiteral("cxGridAtencao"), this};

    void FormShow() override;
    // Double-click on a row.
    void cxGridAtencaoDblClick();

private:
    double empresa_;
    Escolha escolhe_;
};

} // namespace returns
