#include "platform/controls/ControlAccessibility.h"

#include "platform/controls/DropDownComboBox.h"
#include "platform/controls/MnemonicText.h"
#include "platform/controls/PanelStatusBar.h"
#include "platform/controls/StringGrid.h"
#include "platform/controls/StringGridAccessible.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QWidget>

namespace {

// A combo box known by its own name: the toolkit names one on Linux by its
// current text, so "COM1" would be all a screen reader says of the port box.
class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        const QString current = box()->currentText();
        if (kind == QAccessible::Value || (kind == QAccessible::Name && box()->accessibleName().isEmpty()))
            return current;
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }

    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

    // The list of choices follows the box's own children, as the toolkit's
    // combo box has it: its view lives in a popup of its own, no child of
    // the box, and a reader would not find the choices otherwise.
    int childCount() const override { return QAccessibleWidget::childCount() + 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(box()->view());
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (child != nullptr && child->object() == box()->view())
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// A check box or toggle button whose toggling through assistive technology
// is a click, as a click of the mouse or Space is: the toolkit's own only
// flips the state, and the handlers, which run on a click, never learn of it.
class ClickedToggleAccessible : public QAccessibleWidget {
public:
    explicit ClickedToggleAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::CheckBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && button()->accessibleName().isEmpty())
            return WithoutMnemonic(button()->text());
        if (kind == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        return button()->isEnabled() ? QStringList{toggleAction()} << QAccessibleWidget::actionNames()
                                     : QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == toggleAction() || action == pressAction()) {
            if (button()->isEnabled())
                button()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* ControlInterface(const QString& className, QObject* object)
{
    if (!object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("DropDownComboBox"))
        return new NamedComboBoxAccessible(static_cast<DropDownComboBox*>(widget));
    if (className == QLatin1String("QCheckBox") || className == QLatin1String("QToolButton")
        || className == QLatin1String("QPushButton"))
        if (auto* button = static_cast<QAbstractButton*>(widget); button->isCheckable() && !button->autoExclusive())
            return new ClickedToggleAccessible(button);
    if (className == QLatin1String("QTableView"))
        if (auto* grid = dynamic_cast<StringGrid*>(widget))
            return NewStringGridAccessible(grid);
    // The toolkit asks for the most derived class first; the classes below
    // declare none of their own, so a plain widget is asked for.
    if (className != QLatin1String("QWidget"))
        return nullptr;
    if (widget->windowType() == Qt::Window)
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (dynamic_cast<PanelStatusBar*>(widget) != nullptr)
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    return nullptr;
}

} // namespace

void InstallControlAccessibility()
{
    QAccessible::installFactory(ControlInterface);
}
