#pragma once

#include <gtest/gtest.h>
#include <string>

// Names the instances of a parameterised test after their case's `name` field.
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
