#pragma once

#include <QString>
#include <QUrl>

// What the scanners make of a code's text before a person sees it or a page
// loads it: the code is anyone's to print.
namespace ScannedText {

// The longest part of a code shown as it stands (a company or department name).
inline constexpr int kShownLength = 60;

// `text` without control characters, line breaks or text-direction
// overrides (they let a code lay out a message of its own, or read
// reversed), cut to kShownLength characters with "…" after a cut.
QString shownPart(const QString& text);

// The web page a scanned text opens: an http or https address with a host.
// A text without a scheme counts as https when `bareIsHttps` (the page it
// goes to puts "https://" in front); a text with any other scheme ("tel:",
// "javascript:") opens none. Invalid when the text opens no page.
QUrl webAddress(const QString& text, bool bareIsHttps);

// A scanned page's title: its host, never the user name put before it
// ("https://trusted.example@other.example/" is titled "other.example").
QString pageTitle(const QUrl& address);

} // namespace ScannedText
