#pragma once

#include "ui/NSAttributedString.h"

#include <memory>

// Decorates a rich text in place. Processors hold no state; the base does
// nothing.
class ProcessorBase {
public:
    virtual ~ProcessorBase();
    virtual void processor(NSMutableAttributedString& string) const;
};

using ProcessorPtr = std::shared_ptr<const ProcessorBase>;
