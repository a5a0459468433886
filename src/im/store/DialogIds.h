#pragma once

// The ids under which the IM service keeps conversations, read by the chat
// and by the screens that announce changes to a discussion group.
namespace DialogIds {
// A discussion group's conversation is "tg_" + the group's id.
inline constexpr const char* kDiscussionPrefix = "tg_";
} // namespace DialogIds
