#pragma once

#include "engine/UserError.h"

// The exception for expected problems (an unknown database alias, a folder that cannot be
// created, a missing or wrong warehouse directory). The message is meant for the user; the
// caller shows it.
class TVaxolException : public UserError
{
public:
    using UserError::UserError;
};
