/*
 * Shows a platform form as a Qt dialog and keeps the two in step. An observer on the form pushes
 * its caption, visibility and active control into the window, and a destroy observer clears
 * formAlive_ so nothing reaches a form that is gone. The component-to-widget map, filled by
 * trackTree, track and addGrid, is what focusActiveControl uses to find a widget. Tool bars, menu
 * actions and grid context menus are built from the form's components. Closing the window asks the
 * form first. runModal runs a nested event loop until the form stops showing or gets a modal
 * result.
 */
#include "widgets/FormWindow.h"

#include "widgets/Binding.h"
#include "widgets/GridView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace widgets {

namespace {

// Pre-order walk: each component is visited before its own subtree, over the whole tree below
// root, not counting root itself.
void forEachComponent(platform::Component &root, const std::function<void(platform::Component &)> &f) {
    for (platform::Component *c : root.Children()) {
        f(*c);
        forEachComponent(*c, f);
    }
}

// Enter and Esc belong to the controls that have them (the lookup's grid and word edit).
bool windowShortcut(const QString &shortCut) {
    // An empty shortcut means none. Enter and Esc are kept off window actions so a window-wide
    // action does not take those keys from the controls.
    return !shortCut.isEmpty() && shortCut != u"Enter" && shortCut != u"Esc";
}

} // namespace

FormWindow::FormWindow(platform::Form &form, QWidget *parent) : QDialog(parent), form_(form) {
    setObjectName(form.Name);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(form.Caption());
    // Only the width comes from the form; the height stays as the dialog has it.
    if (form.Width > 0) resize(form.Width, height());
    observer_ = form.addObserver([this](platform::Component &) { formChanged(); });
    // formAlive_ guards every later unregistering and handler call against a form destroyed before
    // this window.
    destroyWatch_ = form.addDestroyObserver([this] { formAlive_ = false; });
}

FormWindow::~FormWindow() {
    // The controls go first, so their exit handlers do not run on a half-destroyed window.
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : children)
        w->removeEventFilter(this);
    // When the form went first, its observer lists went with it, so nothing is removed.
    if (formAlive_) {
        form_.removeObserver(observer_);
        form_.removeDestroyObserver(destroyWatch_);
    }
}

QWidget *FormWindow::widgetOf(const platform::Component &component) const {
    return widgets_.value(&component);
}

void FormWindow::trackTree(QWidget *root) {
    // A component already mapped is remapped to the widget found here, so the last tracked widget
    // wins.
    if (platform::Component *c = componentOf(root)) widgets_[c] = root;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (platform::Component *c = componentOf(w)) widgets_.insert(c, w);
}

QToolBar *FormWindow::toolBar(platform::Component &panel) {
    auto *bar = new QToolBar(this);
    bar->setObjectName(panel.Name);
    bar->setMovable(false);
    bar->setIconSize(QSize(20, 20));
    // Only direct children are looked at: buttons become tool buttons, a non-button with children
    // becomes a separator, and childless non-buttons are dropped.
    for (platform::Component *c : panel.Children()) {
        if (auto *b = dynamic_cast<platform::Button *>(c)) {
            QToolButton *w = makeToolButton(*b, bar);
            // A tool bar keeps its own action per widget; the binding shows and hides the action.
            QAction *a = bar->addWidget(w);
            if (Binding *binding = Binding::of(w)) {
                // Refreshed now so the action at once takes the component's current visibility.
                binding->showHide = [a](bool visible) { a->setVisible(visible); };
                binding->refresh();
            }
            track(w);
        } else if (!c->Children().empty()) {
            bar->addSeparator();
        }
    }
    return bar;
}

void FormWindow::addMenuActions() {
    forEachComponent(form_, [this](platform::Component &c) {
        auto *item = dynamic_cast<platform::MenuItem *>(&c);
        if (!item || item->Caption().isEmpty()) return;
        auto *a = new QAction(item->Caption(), this);
        a->setObjectName(item->Name);
        if (windowShortcut(item->ShortCut)) a->setShortcut(QKeySequence(qtShortcut(item->ShortCut)));
        // Fires only while this window is the active one.
        a->setShortcutContext(Qt::WindowShortcut);
        const auto sync = [a, item] {
            a->setText(item->Caption());
            a->setEnabled(item->Enabled());
            a->setVisible(item->Visible());
        };
        sync();
        const int id = item->addObserver([sync](platform::Component &) { sync(); });
        // The flag lets triggered tell that the item is gone, even while the form itself is still
        // alive.
        const int gone = item->addDestroyObserver([a] { a->setProperty("cobranca_gone", true); });
        connect(a, &QObject::destroyed, this, [this, item, id, gone] {
            if (formAlive_) {
                item->removeObserver(id);
                item->removeDestroyObserver(gone);
            }
        });
        connect(a, &QAction::triggered, this, [this, a, item] {
            // Errors from the item's click handler are caught by runHandler, so the window goes
            // on.
            if (!a->property("cobranca_gone").toBool() && formAlive_) runHandler([item] { item->Click(); });
        });
        addAction(a);
        actions_ << a;
    });
}

QMenu *FormWindow::contextMenu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    // The menu shares the window's actions, so state synced on them shows here too.
    for (QAction *a : actions_)
        menu->addAction(a);
    return menu;
}

GridView *FormWindow::addGrid(platform::Grid &grid) {
    auto *view = new GridView(grid, this);
    grids_ << view;
    view->table()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view->table(), &QWidget::customContextMenuRequested, this, [this, view](const QPoint &p) {
        if (actions_.isEmpty()) return;
        QMenu *menu = contextMenu(view);
        // A fresh menu is built for each request and deleted once it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view->table()->viewport()->mapToGlobal(p));
    });
    // The table, not the GridView wrapper, is mapped, since it is what takes the focus.
    widgets_[&grid] = view->table();
    return view;
}

void FormWindow::formChanged() {
    setWindowTitle(form_.Caption());
    // A form turning invisible hides the window; this path never shows it again.
    if (!form_.Visible() && isVisible()) hide();
    focusActiveControl();
}

void FormWindow::focusActiveControl() {
    QWidget *w = form_.ActiveControl ? widgets_.value(form_.ActiveControl) : nullptr;
    if (!w || w->hasFocus()) return;
    QPointer<QWidget> target(w);
    // Deferred to the next event-loop turn. The QPointer and the repeated checks cover a widget
    // deleted, hidden or disabled meanwhile.
    QTimer::singleShot(0, this, [target] {
        if (target && target->isVisible() && target->isEnabled() && !target->hasFocus())
            target->setFocus(Qt::OtherFocusReason);
    });
}

void FormWindow::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    focusActiveControl();
}

bool FormWindow::eventFilter(QObject *watched, QEvent *event) {
    return QDialog::eventFilter(watched, event);
}

void FormWindow::keyPressEvent(QKeyEvent *event) {
    // Enter moves to the next control, as Tab does (the grids move to the next column themselves).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && form_.KeyPreview) {
        focusNextChild();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormWindow::reject() {
    // Esc goes through close so closeEvent asks the form instead of the dialog hiding itself.
    close();
}

void FormWindow::closeEvent(QCloseEvent *event) {
    // The close box and Esc ask the form, whose close handler may keep it open.
    bool fechou = true;
    // A form already gone or not showing closes without being asked.
    if (formAlive_ && form_.Showing()) {
        fechou = false;
        // If Close throws, fechou stays false and the window stays open.
        runHandler([this, &fechou] { fechou = form_.Close(); });
    }
    if (!fechou) {
        event->ignore();
        return;
    }
    event->accept();
    hide();
}

std::function<void(FormWindow &)> &modalShownHook() {
    static std::function<void(FormWindow &)> hook;
    return hook;
}

void runModal(platform::Form &form) {
    // The window is owned here and destroyed when runModal returns.
    std::unique_ptr<FormWindow> window = createWindow(form, QApplication::activeWindow());
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    const auto finished = [&form] {
        return !form.Showing() || form.getModalResult() != platform::ModalResult::None;
    };
    if (modalShownHook()) modalShownHook()(*window);
    // The loop quits when a form change finishes it or when the dialog emits finished. A form
    // already finished after show and the hook skips the loop.
    if (!finished()) {
        QEventLoop loop;
        const int id = form.addObserver([&](platform::Component &) {
            if (finished()) loop.quit();
        });
        QObject::connect(window.get(), &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Removed before return, since the observer refers to the local loop.
        form.removeObserver(id);
    }
    window->hide();
}

} // namespace widgets
