#pragma once
// How the window runs its handlers: an exception escaping one is shown and
// stops there, so it never unwinds through the toolkit's own code.
#include "app/ExceptionDisplay.h"
#include "platform/controls/KeyPressFilter.h"

#include <QAbstractButton>
#include <QWidget>

template <class Form>
void BindClick(Form* form, QAbstractButton* button, void (Form::*handler)(QObject*))
{
    QObject::connect(button, &QAbstractButton::clicked, form,
                     [form, button, handler] { RunHandler([&] { (form->*handler)(button); }); });
}

// A key-press handler that fails lets no character through.
template <class Form>
void BindKeyPress(Form* form, QWidget* control, void (Form::*handler)(QObject*, QChar&))
{
    auto* filter = new KeyPressFilter(control, [form, handler](QObject* sender, QChar& key) {
        if (!RunHandler([&] { (form->*handler)(sender, key); }))
            key = QChar(0);
    });
    filter->watch(control);
}
