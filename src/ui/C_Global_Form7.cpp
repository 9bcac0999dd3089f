#include "ui/C_Global_Form7.h"

namespace ui {

using namespace platform;

TCF_Global_Form7::TCF_Global_Form7(const QString &name) : Form(name) {
    setCaption(QStringLiteral("<Inserir um Título>"));
    KeyPreview = true;
}

void TCF_Global_Form7::SetFlagKey(DataSet &DataSet, const QStringList &Keys) {
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        Field &field = DataSet.Fields(i);
        if (Keys.contains(field.FieldName(), Qt::CaseInsensitive))
            field.ProviderFlags |= pfInUpdate | pfInWhere | pfInKey;
        else
            field.ProviderFlags &= ~(pfInWhere | pfInKey);
    }
}

void TCF_Global_Form7::SetFlagField(DataSet &DataSet, const QStringList &Field, int Flags) {
    for (const QString &name : Field)
        DataSet.FieldByName(name).ProviderFlags = Flags;
}

void TCF_Global_Form7::DoShow() {
    if (!created_) {
        created_ = true;
        FormCreate();
    }
    FormShow();
    Form::DoShow();
}

static TFiltro *findFiltro(const Component &c) {
    for (Component *child : c.Children()) {
        if (auto *f = dynamic_cast<TFiltro *>(child)) return f;
        if (TFiltro *f = findFiltro(*child)) return f;
    }
    return nullptr;
}

TFiltro *TCF_Global_Form7::FindFiltro() const {
    return findFiltro(*this);
}

void TCF_Global_Form7::LigaFiltro(MenuItem &Localizar, MenuItem &LimparFiltro) {
    TFiltro *filtro = FindFiltro();
    Localizar.setVisible(filtro != nullptr);
    LimparFiltro.setVisible(filtro != nullptr);
    Localizar.OnClick = filtro ? std::function<void()>([filtro] { filtro->Localiza(); }) : nullptr;
    LimparFiltro.OnClick = filtro ? std::function<void()>([filtro] { filtro->LimparFiltro(); }) : nullptr;
}

} // namespace ui
