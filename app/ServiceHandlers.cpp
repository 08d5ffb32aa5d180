// The service panels: line switches, raw send, file output switch.
#include "app/Unit1.h"

#include "service/FileOutputSwitch.h"
#include "service/ModemLines.h"
#include "service/RawSend.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

void TForm1::CheckBox1Click(QObject*)
{
    SwitchDtr(CheckBox1->isChecked());
}

void TForm1::CheckBox2Click(QObject*)
{
    SwitchRts(CheckBox2->isChecked());
}

void TForm1::Button1Click(QObject*)
{
    SendRawText(Edit1->text());
}

// Nothing is ever written into the received-data field; clearing it is all.
void TForm1::Button3Click(QObject*)
{
    Memo1->clearLines();
}

void TForm1::CheckBox3Click(QObject*)
{
    const bool ticked = CheckBox3->isChecked();
    Label5->setEnabled(ticked);
    Label6->setEnabled(ticked);
    StatusBar1->setPanelText(1, FileOutputStatusText(ticked));
}
