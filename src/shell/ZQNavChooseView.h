#pragma once

#include "ui/UIImageView.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class UIButton;

// The pop-up action list a detail screen opens under its right bar button: a
// stretched background picture with one 40-point row button per action. A tap
// reports the row's index and title and closes the list. Callers set the row
// count (which picks the picture and the size) before the titles.
class ZQNavChooseView final : public UIImageView {
    Q_OBJECT
public:
    using SelectBlock = std::function<void(qint64 index, const QString& title)>;

    static constexpr double kRowHeight = 40;

    explicit ZQNavChooseView(const QRectF& frame, QWidget* parent = nullptr);

    // Row title colours; white when not set before the rows are built.
    QColor iNomalColor() const { return iNomalColor_; }
    void setINomalColor(const QColor& color) { iNomalColor_ = color; }
    QColor iHeiLightColor() const { return iHeiLightColor_; }
    void setIHeiLightColor(const QColor& color) { iHeiLightColor_ = color; }

    SelectBlock backSelectNum() const { return backSelectNum_; }
    void setBackSelectNum(SelectBlock block) { backSelectNum_ = std::move(block); }

    // 1 to 5 rows pick their background picture; the view keeps its origin and
    // takes the picture's size plus 20 points of width. Other counts: no picture.
    void setIChooseType(quint64 type);
    // One row per title, filling the bottom of the view, row 0 on top.
    void setIAllArray(const QStringList& titles);

    // The rows' action: report the row, then leave the superview.
    void backSeletNum(UIButton* button);

    // The background picture of a row count ("" for none).
    static QString backgroundImageName(quint64 type);

private:
    QColor iNomalColor_;
    QColor iHeiLightColor_;
    SelectBlock backSelectNum_;
};
