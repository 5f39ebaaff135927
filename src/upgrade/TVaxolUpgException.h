#pragma once

#include "engine/UserError.h"

// The upgrade tool's exception for expected problems (an unknown database alias). The message
// is meant for the user; any other error is unexpected.
class TVaxolUpgException : public UserError
{
public:
    using UserError::UserError;
};
