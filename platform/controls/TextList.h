#pragma once
// A multi-line text whose lines serve as a list of strings. The list is kept
// as given, so a list of one empty line differs from an empty list, which the
// shown text alone cannot tell apart.
#include <QPlainTextEdit>
#include <QStringList>

class TextList : public QPlainTextEdit {
public:
    explicit TextList(QWidget* parent = nullptr);

    int lineCount() const;
    QString line(int index) const;
    const QStringList& lines() const;

    void setLines(const QStringList& lines);
    void addLine(const QString& line);
    void clearLines();

private:
    void showLines();
    void takeTypedText();

    QStringList lines_;
    bool showing_ = false;
};
