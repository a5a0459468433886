#pragma once

#include <QString>
#include <QStringList>

class UIAlertView;
class UIViewController;

// Alert operations every view class offers (WaitViewUtil forwards them).
namespace UIViewTools {

// A plain alert with the single button "确定", shown on the main thread; a
// caller on another thread waits until it is on screen.
void showAlart(const QString& title, const QString& message);
// The same from [title, message]; missing entries are empty texts.
void showAlertArray(const QStringList& texts);
// The alert shown last by this group, until it is dismissed (null then).
UIAlertView* lastAlert();
// The screen with that identifier of the storyboard "Main"; null (logged)
// for an unknown identifier.
UIViewController* nextViewController(const QString& identifier);

} // namespace UIViewTools
