#pragma once

#include "ui/UIView.h"

#include <QList>
#include <QString>

// The sales-stage strip of a deal row: one column per stage with its
// picture, a dot and its caption. Up to the current stage `iSelectNum`
// (0-based, -1 none) the pictures are highlighted and the current dot is
// large; a lost deal (the last stage) highlights only that stage.
class ZQCustomerBusinessView final : public UIView {
    Q_OBJECT
public:
    struct Stage {
        QString normalImage;
        QString selectedImage;
        QString caption;
    };
    static constexpr int kDotTagBase = 100;
    static constexpr int kImageTagBase = 200;

    explicit ZQCustomerBusinessView(const QRectF& frame = {}, QWidget* parent = nullptr);

    qint64 iSelectNum = -1;
    // The six stages, from "初期沟通" to "输单".
    static QList<Stage> stages();
    // Draws the strip for `stages` (nothing when empty).
    void setIDataArray(const QList<Stage>& stages);
    // Whether stage `index` shows highlighted, and the side of its dot.
    bool isHighlighted(int index) const;
    double dotSide(int index) const;

private:
    qsizetype count_ = 0;
};
