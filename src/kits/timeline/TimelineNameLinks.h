#pragma once

#include <QString>

// What a tapped name in a timeline or briefing text opens by itself: the
// first web link found in it, only when it is an http or https address (a
// "www." address is taken as https), or else the first mobile number, dialled
// with "telprompt://" and its 11 national digits. One rule for every row.
namespace TimelineNameLinks {

// True when the name held a link or a number (whether or not anything
// opened); the caller then handles the tap no further.
bool openLinkIn(const QString& name);

} // namespace TimelineNameLinks
