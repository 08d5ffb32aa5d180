#pragma once
// A line edit for a reading that changes often. Everything under its text
// (what its parents show there, its own panel and frame) stays the same from
// one reading to the next, so once painted that way it is kept as a picture:
// a new text is drawn on the kept picture, and neither the parents nor the
// rounded frame are painted again. The pixels shown are the same either way.
//
// Whatever can change what lies under the text (size, place, palette, style,
// focus, hover, enabled or active state, being hidden) drops the picture; the
// next paint is the ordinary one, and the picture is taken again after it.
#include <QImage>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QStyle>

class IndicatorEdit : public QLineEdit {
public:
    explicit IndicatorEdit(QWidget* parent = nullptr);

    // True while new texts are drawn on the kept picture.
    bool KeepsBackdrop() const { return !backdrop_.isNull(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class IndicatorStyle;

    // What the kept picture was taken for.
    struct Look {
        QStyle::State State;
        QRect Rect;
        qint64 Palette = 0;
        int ColourGroup = 0;
        QPoint InWindow;
        bool operator==(const Look&) const = default;
    };

    Look CurrentLook() const;
    void DropBackdrop();
    void TakeBackdropLater();
    void TakeBackdrop();

    QImage backdrop_;
    Look backdropLook_{};
    bool paintingPanelOnly_ = false;
    bool takingLater_ = false;
};
