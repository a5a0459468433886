// Steps of crm-drive for the follow-group screens:
//   erase text view      the shown text view's text deleted key by key, as
//                        a person clears a field before typing a new name
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "ui/UITextView.h"

namespace {

const DriveSteps::Registration kEraseTextView(
    QStringLiteral("erase text view"), [](ScreenDriver& driver, const QStringList& words, QString* error) {
        UITextView* field = nullptr;
        ScreenDriver::pumpUntil([&] { return (field = driver.find<UITextView>()) != nullptr; }, DriveSteps::kWaitMs);
        if (words.size() != 3 || !field) {
            *error = QStringLiteral("use: erase text view (a text view must show)");
            return false;
        }
        for (qsizetype left = field->text().size(); left > 0; --left)
            if (!driver.pressBackspace(field)) {
                *error = QStringLiteral("the text view took no key");
                return false;
            }
        if (!field->text().isEmpty()) {
            *error = QStringLiteral("the text view still shows \"%1\"").arg(field->text());
            return false;
        }
        return true;
    });

} // namespace
