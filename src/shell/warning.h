// The first-run question, in Czech and English, asked before the game window opens.
#pragma once

#include <cstdint>

enum WarningAnswer : int32_t {
    OK = 0,
    CANCEL = 1,
    YES = 2,
    NO = 3,
    OTHER = 5,
    FAILED = 6,
};

WarningAnswer ShowContentWarning();
