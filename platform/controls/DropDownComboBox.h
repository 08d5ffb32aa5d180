#pragma once
// A combo box that says when its list is about to drop down, so that the list
// can be filled afresh each time the user opens it.
#include <QComboBox>

class DropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    void AboutToDropDown();
};
