#include "platform/controls/DropDownComboBox.h"

#include <QAbstractItemView>
#include <QScrollBar>

void DropDownComboBox::showPopup()
{
    emit AboutToDropDown();
    // Long device names are shown whole: the list may be wider than the box.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + view()->verticalScrollBar()->sizeHint().width());
    QComboBox::showPopup();
}
