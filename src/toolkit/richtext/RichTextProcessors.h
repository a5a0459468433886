#pragma once

#include "toolkit/richtext/ProcessorBase.h"

// Web addresses ("http(s)://", "ftp://" or "www." and a host): one
// UIRichTextRunUrl per address; the characters stay.
class URLProcessor final : public ProcessorBase {
public:
    void processor(NSMutableAttributedString& string) const override;
};

// Mentions "@name " (the trailing blank belongs to it): one UIRichTextRunAt each.
class AtProcessor final : public ProcessorBase {
public:
    void processor(NSMutableAttributedString& string) const override;
};

// Topics "#name#" without blanks: one UIRichTextRunTopic each.
class TopicProcessor final : public ProcessorBase {
public:
    void processor(NSMutableAttributedString& string) const override;
};

// The plain text between topics and mentions gets the system font of 16
// points and dark grey; no runs.
class TextProcessor final : public ProcessorBase {
public:
    void processor(NSMutableAttributedString& string) const override;
};

// Bracketed emoji tokens the face table knows become one inline image
// (an NSFaceTextAttachment) each; unknown tokens stay text.
class FaceProcessor final : public ProcessorBase {
public:
    void processor(NSMutableAttributedString& string) const override;
};
