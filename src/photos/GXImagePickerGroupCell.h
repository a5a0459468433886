/*
 * Declares a reusable album row that keeps the group it shows together with the views it fills
 * from it.
 */
#pragma once

#include "device/ALAssetsLibrary.h"
#include "ui/UITableViewCell.h"

class GXImagePickerThumbnailView;
class UILabel;

// One album of the chat picker's list: thumbnails, name and item count.
class GXImagePickerGroupCell final : public UITableViewCell {
    Q_OBJECT
public:
    explicit GXImagePickerGroupCell(CellStyle style = CellStyle::Default,
                                    const QString& reuseIdentifier = QStringLiteral("GroupCell"));
    ~GXImagePickerGroupCell() override;

    // A null group is allowed and empties the row.
    void setAssetsGroup(const ALAssetsGroupRef& group);
    ALAssetsGroupRef assetsGroup() const { return group_; }
    GXImagePickerThumbnailView* thumbnailView() const { return thumbnailView_; }
    UILabel* nameLabel() const { return nameLabel_; }
    UILabel* countLabel() const { return countLabel_; }

private:
    // Held so that the row's album can be read back through assetsGroup().
    ALAssetsGroupRef group_;
    // Created in the constructor and not replaced, so the three view pointers are non-null for
    // callers.
    GXImagePickerThumbnailView* thumbnailView_ = nullptr;
    UILabel* nameLabel_ = nullptr;
    UILabel* countLabel_ = nullptr;
};
