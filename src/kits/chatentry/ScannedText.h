#pragma once

#include <QString>
#include <QUrl>

// What the scanners make of a code's text before a person sees it or a page
// loads it: the code is anyone's to print.
namespace ScannedText {

// The longest part of a code shown as it stands (a company or department name).
inline constexpr int kShownLength = 60;

// `text` without control or format characters, line breaks or
// text-direction overrides (they let a code lay out a message of its own,
// hide part of it or make it read reversed); a zero-width joiner or
// non-joiner stays between two characters. Cut to kShownLength units
// between characters with "…" after a cut; a name of one very long
// character (a letter under many marks) shows its start.
QString shownPart(const QString& text);

// The address the in-app web page keeps for a text handed to it: blanks
// around it and every space removed; "https://" put in front when the text
// has no scheme and begins with a host name (one with a dot, "localhost" or
// an IP address, an optional port, then a path, query or nothing). Any other
// text stays as it is, so that the page refuses it rather than loading a
// host made up of the text ("hello world", "tel:10086", "a@b.example"). An
// empty text becomes "https://", an address without a host.
QString pageAddress(const QString& text);

// The web page a scanned text opens: an http or https address with a host.
// A text without a scheme counts as https when `bareIsHttps` and it reads
// as a host name (as pageAddress, which the page it goes to applies); a text
// with any other scheme ("tel:", "javascript:") opens none. Invalid when the text opens no page.
QUrl webAddress(const QString& text, bool bareIsHttps);

// A scanned page's title: its host, never the user name put before it
// ("https://trusted.example@other.example/" is titled "other.example"), an
// international name in its ASCII form ("xn--80ak6aa92e.com").
QString pageTitle(const QUrl& address);

} // namespace ScannedText
