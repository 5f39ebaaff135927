#pragma once

#include "engine/UserError.h"

// The exception every engine operation raises. The message is the engine's own text, meant
// for the user: it names the table, field or statement part that failed.
class EngineError : public UserError
{
public:
    using UserError::UserError;
};
