/*
 * Ties the platform's components to Qt widgets: each make* function builds a widget and attaches a
 * Binding, a QObject child of the widget that a dynamic property on the widget points to, so
 * Binding::of and componentOf reach the component from any widget. Component changes reach the
 * widget through an observer that calls refresh, which copies enabled state, hint, visibility and
 * the per-widget part given as `refresh`. Widget signals and event hooks send the person's changes
 * back through runHandler, which turns exceptions into message boxes; each such path first checks
 * that the component still exists.
 */
#include "widgets/Binding.h"

#include "platform/Errors.h"
#include "ui/NumEdit.h"
#include "ui/sgDBEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace widgets {

namespace {

// The widget's dynamic property holding its Binding as a QObject pointer.
const char *const kBindingProperty = "cobranca_binding";

// Walks every ancestor and keeps the last Form found, so the outermost form is returned, not the
// nearest; nullptr when `c` is null or no ancestor is a Form.
platform::Form *formOf(platform::Component *c) {
    platform::Form *form = nullptr;
    for (platform::Component *p = c ? c->Parent() : nullptr; p; p = p->Parent())
        if (auto *f = dynamic_cast<platform::Form *>(p)) form = f;
    return form;
}

// The focus has left `widget`: the form's active control becomes the one now focused, so that
// an exit handler that takes the focus back is seen doing so.
void focusLeft(platform::Component &component) {
    if (platform::Form *form = formOf(&component)) {
        QWidget *now = QApplication::focusWidget();
        platform::Component *next = now ? componentOf(now) : nullptr;
        // Focus moving to another form's control, or to a widget without a component, leaves
        // ActiveControl null.
        form->ActiveControl = next && formOf(next) == form ? next : nullptr;
    }
}

// After an exit handler ran: when it kept the focus, give it back to the widget, text selected.
void keepFocusIfAsked(platform::Component &component, QLineEdit *edit) {
    if (!component.Focused()) return;
    // Queued with zero delay so it runs after Qt finishes moving the focus; `edit` as context
    // drops the call if the edit is destroyed first.
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    });
}

// Runs `handler` for the events a line edit needs beyond its signals.
class EventHook : public QObject {
public:
    EventHook(QObject *parent, std::function<bool(QEvent *)> handler)
        : QObject(parent), handler_(std::move(handler)) {}
    // Returning true swallows the event before the widget sees it.
    bool eventFilter(QObject *, QEvent *event) override { return handler_(event); }

private:
    std::function<bool(QEvent *)> handler_;
};

void hook(QWidget *widget, std::function<bool(QEvent *)> handler) {
    // The hook is a child of the widget and dies with it. Qt calls the filter installed last
    // first, so makeSgDBEdit's key hook runs before the one bindEditFocus installs.
    widget->installEventFilter(new EventHook(widget, std::move(handler)));
}

QStyle::StandardPixmap iconFor(const QString &name) {
    static const QHash<QString, QStyle::StandardPixmap> icons = {
        {QStringLiteral("B_Novo"), QStyle::SP_FileIcon},
        {QStringLiteral("B_Altera"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("B_Exclui"), QStyle::SP_TrashIcon},
        {QStringLiteral("B_Excluir"), QStyle::SP_TrashIcon},
        {QStringLiteral("B_Localiza"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("B_Print"), QStyle::SP_DriveFDIcon},
        {QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("B_Grava"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("B_ImportarArquivo"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("B_ProcessarRetorno"), QStyle::SP_MediaPlay},
        {QStringLiteral("B_Detalhes"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("B_Corrige"), QStyle::SP_BrowserReload},
        {QStringLiteral("B_Exportar"), QStyle::SP_ArrowDown},
        {QStringLiteral("B_OK"), QStyle::SP_DialogOkButton},
        {QStringLiteral("B_Cancela"), QStyle::SP_DialogCancelButton},
    };
    // SP_CustomBase stands for "no icon"; callers compare with it.
    return icons.value(name, QStyle::SP_CustomBase);
}

} // namespace

Binding::Binding(platform::Component &component, QWidget *widget, std::function<void()> refresh)
    : QObject(widget), component_(&component), widget_(widget), refresh_(std::move(refresh)) {
    widget->setObjectName(component.Name);
    widget->setProperty(kBindingProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    // Any change notice from the component brings the widget up to date.
    observer_ = component.addObserver([this](platform::Component &) { this->refresh(); });
    // If the component dies first, component_ becomes null, so detach has nothing to remove and
    // refresh and componentOf stop acting.
    destroyWatch_ = component.addDestroyObserver([this] { component_ = nullptr; });
    this->refresh();
}

Binding::~Binding() {
    // The Binding is the widget's child, so this runs when the widget is destroyed.
    detach();
}

void Binding::detach() {
    if (!component_) return;
    component_->removeObserver(observer_);
    component_->removeDestroyObserver(destroyWatch_);
    component_ = nullptr;
}

void Binding::refresh() {
    // updating_ stops refresh from re-entering itself and lets the widget's signal handlers skip
    // the changes refresh itself makes.
    if (!component_ || !widget_ || updating_) return;
    updating_ = true;
    widget_->setEnabled(component_->Enabled());
    // An empty hint leaves any tooltip already set.
    if (!component_->Hint.isEmpty()) widget_->setToolTip(component_->Hint);
    if (refresh_) refresh_();
    // A hidden widget stays hidden; a visible one shows when its window does.
    if (showHide)
        showHide(component_->Visible());
    else if (widget_->isHidden() == component_->Visible())
        widget_->setVisible(component_->Visible());
    updating_ = false;
}

Binding *Binding::of(const QWidget *widget) {
    // nullptr for a null widget, one without the property, or a property holding something other
    // than a Binding.
    return widget ? dynamic_cast<Binding *>(widget->property(kBindingProperty).value<QObject *>()) : nullptr;
}

// SilentAbort ends the handler without a message, any other std::exception is shown in an error
// box, and exceptions of other types leave this function.
void runHandler(const std::function<void()> &handler) {
    try {
        handler();
    } catch (const platform::SilentAbort &) {
    } catch (const std::exception &e) {
        platform::dialogs().messageBox(QString::fromUtf8(e.what()), QStringLiteral(".:: Erro ::."),
                                       platform::MsgIcon::Error, platform::mbOK);
    }
}

void refreshAll(QWidget *window) {
    // All descendants, not just direct children.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (Binding *b = Binding::of(w)) b->refresh();
}

platform::Component *componentOf(const QWidget *widget) {
    Binding *b = Binding::of(widget);
    // Null both for a widget without a Binding and once the component is destroyed; handlers use
    // this as their check that the component still exists.
    return b ? b->component() : nullptr;
}

QString qtShortcut(const QString &shortCut) {
    QString s = shortCut;
    // Every "Enter" becomes "Return": "Ctrl+Enter" gives "Ctrl+Return".
    s.replace(QStringLiteral("Enter"), QStringLiteral("Return"));
    return s;
}

QAbstractButton *bindButton(platform::Button &button, QAbstractButton *widget) {
    new Binding(button, widget, [&button, widget] { widget->setText(button.Caption()); });
    if (const auto pixmap = iconFor(button.Name); pixmap != QStyle::SP_CustomBase)
        widget->setIcon(widget->style()->standardIcon(pixmap));
    QObject::connect(widget, &QAbstractButton::clicked, widget, [widget] {
        // Taken as a QPointer before the handler, which may close and delete the window and so
        // leave `janela` null.
        QPointer<QWidget> janela = widget->window();
        if (auto *b = dynamic_cast<platform::Button *>(componentOf(widget))) {
            // The hourglass while the handler works; message boxes show the arrow again.
            platform::dialogs().setBusy(true);
            runHandler([b] { b->Click(); });
            // runHandler catches std exceptions, so the busy state is cleared after a failing
            // handler too.
            platform::dialogs().setBusy(false);
        }
        // A handler may change what has no change notice (an edit's read-only flag): the window
        // is brought up to date once it is done.
        if (janela) refreshAll(janela);
    });
    return widget;
}

QPushButton *makeButton(platform::Button &button, QWidget *parent) {
    auto *w = new QPushButton(parent);
    // Off so the focused button never becomes the dialog's default button for Return.
    w->setAutoDefault(false);
    bindButton(button, w);
    return w;
}

QToolButton *makeToolButton(platform::Button &button, QWidget *parent) {
    auto *w = new QToolButton(parent);
    // Text only for names iconFor does not know, text under the icon otherwise.
    w->setToolButtonStyle(iconFor(button.Name) == QStyle::SP_CustomBase ? Qt::ToolButtonTextOnly
                                                                        : Qt::ToolButtonTextUnderIcon);
    w->setAutoRaise(true);
    w->setMinimumWidth(64);
    bindButton(button, w);
    return w;
}

QLabel *makeLabel(platform::Component &label, QWidget *parent) {
    auto *w = new QLabel(parent);
    new Binding(label, w, [&label, w] { w->setText(label.Caption()); });
    return w;
}

namespace {

void bindEditFocus(platform::Edit &edit, QLineEdit *w, std::function<void()> entered,
                   std::function<void()> beforeExit) {
    hook(w, [&edit, w, entered = std::move(entered), beforeExit = std::move(beforeExit)](QEvent *e) {
        // Once the component is destroyed, every event passes through unchanged.
        if (!componentOf(w)) return false;
        if (e->type() == QEvent::FocusIn) {
            edit.SetFocus();
            if (entered) entered();
        } else if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            // A menu or another window taking the focus for a moment is not leaving the control.
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
            // beforeExit and the form's ActiveControl are settled before the exit handler runs, so
            // the handler sees where the focus went.
            if (beforeExit) beforeExit();
            focusLeft(edit);
            runHandler([&edit] { edit.Exit(); });
            keepFocusIfAsked(edit, w);
        } else if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            // The key goes by reference: a handler that sets it to 0 has consumed it and the event
            // is swallowed, otherwise the line edit still gets it.
            if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35) {
                int key = k->key();
                runHandler([&edit, &key] { edit.KeyDown(key); });
                return key == 0;
            }
        }
        return false;
    });
}

} // namespace

QLineEdit *makeEdit(platform::Edit &edit, QWidget *parent) {
    auto *w = new QLineEdit(parent);
    new Binding(edit, w, [&edit, w] {
        // Set only when it differs, so a refresh while typing does not move the caret.
        if (w->text() != edit.Text()) w->setText(edit.Text());
        w->setReadOnly(edit.ReadOnly);
        // A MaxLength of 0 or less leaves the widget's limit as it was.
        if (edit.MaxLength > 0) w->setMaxLength(edit.MaxLength);
    });
    // textEdited fires for the person's edits, not for setText, so the copy made in refresh is not
    // sent back.
    QObject::connect(w, &QLineEdit::textEdited, w, [&edit, w](const QString &text) {
        if (componentOf(w)) runHandler([&edit, &text] { edit.setText(text); });
    });
    bindEditFocus(edit, w, {}, {});
    return w;
}

QLineEdit *makeSgDBEdit(ui::TsgDBEdit &edit, QWidget *parent) {
    QLineEdit *w = makeEdit(edit, parent);
    hook(w, [&edit, w](QEvent *e) {
        if (e->type() != QEvent::KeyPress || !componentOf(w)) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // Keys without text, control characters and Ctrl combinations go to the line edit
        // untouched.
        if (k->text().isEmpty() || k->text()[0] < QChar(u' ') || k->modifiers() & Qt::ControlModifier)
            return false;
        QChar key = k->text()[0];
        // FilterKey may reject the key (swallowed) or change it in place; an unchanged key is left
        // for the line edit to insert.
        if (!edit.FilterKey(key)) return true;
        if (key == k->text()[0]) return false;
        // The key becomes another character (the decimal separator): typed as that one.
        w->insert(QString(key));
        // The component is given the widget's text once the replacement is in.
        runHandler([&edit, w] { edit.setText(w->text()); });
        return true;
    });
    return w;
}

QLineEdit *makeNumEdit(ui::TNumEdit &edit, QWidget *parent) {
    auto *w = new QLineEdit(parent);
    const auto show = [&edit, w] {
        w->setAlignment(edit.Alignment == ui::TAlignment::taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                        : edit.Alignment == ui::TAlignment::taCenter     ? Qt::AlignCenter
                                                                         : Qt::AlignLeft | Qt::AlignVCenter);
        w->setReadOnly(edit.ReadOnly);
        // Out of focus the formatted DisplayText shows; in focus the raw Text with the component's
        // own caret and selection.
        if (!w->hasFocus()) {
            w->setText(edit.DisplayText());
            return;
        }
        if (w->text() != edit.Text()) w->setText(edit.Text());
        if (edit.SelLength > 0)
            w->setSelection(edit.SelStart, edit.SelLength);
        else
            w->setCursorPosition(edit.SelStart);
    };
    auto *binding = new Binding(edit, w, show);
    // A default beep only when the component has none of its own.
    if (!edit.OnBeep) edit.OnBeep = [] { QApplication::beep(); };
    // The caret and selection as the person left them, before a key acts on them.
    const auto takeSelection = [&edit, w] {
        if (w->hasSelectedText()) {
            edit.SelStart = w->selectionStart();
            edit.SelLength = int(w->selectedText().size());
        } else {
            edit.SelStart = w->cursorPosition();
            edit.SelLength = 0;
        }
    };
    // Every change of text goes through TypeKey: the caret is read first, and refresh then shows
    // the result with the caret the rules chose.
    const auto type = [&edit, binding, takeSelection](QChar key) {
        takeSelection();
        runHandler([&edit, key] { edit.TypeKey(key); });
        binding->refresh();
    };
    hook(w, [&edit, w, type, takeSelection](QEvent *e) {
        if (!componentOf(w)) return false;
        if (e->type() == QEvent::FocusIn) {
            edit.SetFocus();
            edit.Enter();
            // Queued so it runs after the mouse press that gave the focus has placed the caret,
            // which would otherwise undo the selection.
            if (static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, w, [w] { w->selectAll(); });
            return false;
        }
        if (e->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return false;
            focusLeft(edit);
            runHandler([&edit] { edit.Exit(); });
            keepFocusIfAsked(edit, w);
            // Refreshed after Exit so the field leaves showing DisplayText.
            if (Binding *b = Binding::of(w)) b->refresh();
            return false;
        }
        // A read-only field gets every key untouched, so the line edit's own handling applies.
        if (e->type() != QEvent::KeyPress || w->isReadOnly()) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->matches(QKeySequence::Copy)) return false;
        if (k->matches(QKeySequence::Paste)) {
            // Each pasted character goes through the key rules one by one, so those the rules
            // reject are dropped.
            for (QChar c : QApplication::clipboard()->text())
                type(c);
            return true;
        }
        if (k->matches(QKeySequence::Cut)) {
            // With nothing selected Cut does nothing; otherwise the selection is copied and
            // removed as a backspace over it.
            if (!w->hasSelectedText()) return true;
            QApplication::clipboard()->setText(w->selectedText());
            type(QChar(8));
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            type(QChar(8));
            return true;
        }
        if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35) {
            int key = k->key();
            runHandler([&edit, &key] { edit.KeyDown(key); });
            return key == 0;
        }
        if (k->key() == Qt::Key_Delete) return true; // the key rules know no forward delete
        const QString text = k->text();
        if (text.isEmpty() || text[0] < QChar(u' ') || k->modifiers() & Qt::ControlModifier) {
            // Caret and selection are read before the line edit moves them; the new position is
            // read again before the next typed key.
            takeSelection();
            return false; // movement keys: the line edit moves the caret
        }
        // Typed through the rules and swallowed so the line edit does not insert it too.
        type(text[0]);
        return true;
    });
    return w;
}

QCheckBox *makeCheckBox(platform::CheckBox &check, QWidget *parent) {
    auto *w = new QCheckBox(parent);
    new Binding(check, w, [&check, w] {
        w->setText(check.Caption());
        w->setChecked(check.Checked());
    });
    QObject::connect(w, &QCheckBox::toggled, w, [&check, w](bool on) {
        // toggled also fires for setChecked in refresh; updating() keeps that from being sent
        // back.
        if (Binding *b = Binding::of(w); b && b->component() && !b->updating())
            runHandler([&check, on] { check.setChecked(on); });
    });
    return w;
}

QGroupBox *makeRadioGroup(platform::RadioGroup &group, int columns, QWidget *parent) {
    auto *box = new QGroupBox(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    new Binding(group, box, [&group, box, grid, columns] {
        box->setTitle(group.Caption());
        QList<QRadioButton *> radios = box->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
        // Buttons are rebuilt only when the count changes; otherwise texts and checks are updated
        // in place.
        if (radios.size() != group.Items.size()) {
            qDeleteAll(radios);
            radios.clear();
            for (int i = 0; i < group.Items.size(); ++i) {
                auto *r = new QRadioButton(box);
                r->setAutoExclusive(false); // no item chosen is a state of its own
                // Row i / columns, column i % columns, with columns at least 1: with 2 columns the
                // fourth item (i = 3) goes to row 1, column 1.
                grid->addWidget(r, i / std::max(1, columns), i % std::max(1, columns));
                QObject::connect(r, &QRadioButton::clicked, box, [&group, box, i] {
                    Binding *b = Binding::of(box);
                    if (!b || !b->component()) return;
                    runHandler([&group, i] { group.setItemIndex(i); });
                    b->refresh(); // a click on the chosen item leaves it chosen
                });
                radios << r;
            }
        }
        for (int i = 0; i < radios.size(); ++i) {
            radios[i]->setText(group.Items[i]);
            // An ItemIndex outside the items, such as -1, leaves every button unchecked.
            radios[i]->setChecked(group.ItemIndex() == i);
        }
    });
    return box;
}

QComboBox *makeComboBox(platform::ComboBox &combo, QWidget *parent) {
    auto *w = new QComboBox(parent);
    new Binding(combo, w, [&combo, w] {
        QStringList current;
        for (int i = 0; i < w->count(); ++i)
            current << w->itemText(i);
        // Items are replaced only when they differ; the currentIndexChanged that clear and
        // addItems emit is kept from the component by updating().
        if (current != combo.Items) {
            w->clear();
            w->addItems(combo.Items);
        }
        // An index of -1 shows no item.
        w->setCurrentIndex(combo.ItemIndex());
    });
    QObject::connect(w, &QComboBox::currentIndexChanged, w, [&combo, w](int index) {
        if (Binding *b = Binding::of(w); b && b->component() && !b->updating())
            runHandler([&combo, index] { combo.setItemIndex(index); });
    });
    return w;
}

QDateEdit *makeDateEdit(platform::DateEdit &date, QWidget *parent) {
    auto *w = new QDateEdit(parent);
    w->setCalendarPopup(true);
    w->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    new Binding(date, w, [&date, w] {
        // An invalid date leaves the widget's date as it was.
        if (date.Date().isValid()) w->setDate(date.Date());
    });
    QObject::connect(w, &QDateEdit::dateChanged, w, [&date, w](QDate d) {
        if (Binding *b = Binding::of(w); b && b->component() && !b->updating())
            runHandler([&date, d] { date.setDate(d); });
    });
    return w;
}

QProgressBar *makeProgressBar(platform::ProgressBar &bar, QWidget *parent) {
    auto *w = new QProgressBar(parent);
    new Binding(bar, w, [&bar, w] {
        // The maximum is at least Min, so a Max below Min gives the empty range Min..Min.
        w->setRange(bar.Min, std::max(bar.Min, bar.Max()));
        w->setValue(bar.Position());
        // Progress moves inside a run's transaction, where no event may run: painted right away.
        if (w->isVisible()) w->repaint();
    });
    return w;
}

void bindContainer(platform::Component &component, QWidget *widget) {
    new Binding(component, widget, [&component, widget] {
        // Only group boxes carry a title; other containers get just the enabled, hint and
        // visibility updates.
        if (auto *box = qobject_cast<QGroupBox *>(widget)) box->setTitle(component.Caption());
    });
}

} // namespace widgets
