#pragma once
// A file dialog built the first time it is used. Building one costs more
// than the rest of the window together (its widgets, the style's icons and a
// file-system model with a thread of its own), and most sessions never open
// it. Used as the dialog itself: dialog->exec(), or passed as a QFileDialog*.
#include <QFileDialog>

#include <functional>

class FileDialogOnDemand {
public:
    explicit FileDialogOnDemand(std::function<QFileDialog*()> build) : build_(std::move(build)) {}
    FileDialogOnDemand(const FileDialogOnDemand&) = delete;
    FileDialogOnDemand& operator=(const FileDialogOnDemand&) = delete;

    QFileDialog* get() const
    {
        if (dialog_ == nullptr)
            dialog_ = build_();
        return dialog_;
    }
    QFileDialog* operator->() const { return get(); }
    operator QFileDialog*() const { return get(); }

private:
    std::function<QFileDialog*()> build_;
    mutable QFileDialog* dialog_ = nullptr; // owned by its parent window
};
