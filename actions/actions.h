// The run steps of the four actions. Each takes its parameter texts in parameter order (host
// text, already copied out of the host's array) and returns the action's Boolean result.
// Errors are exceptions carrying the message the author sees; whatever a step opened or made
// is released on the way out.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace varkesh {

// Stores a result into a host variable.
using SetVariable = std::function<void(const std::string& name, const std::string& value)>;

// The parameter texts of one action, in the places actions/table.h gives them.
using Parameters = std::span<const std::string>;

// Action 1: source file -> destination file, same length. False when the source does not exist
// (then nothing is opened or created).
bool RunFileCipher(Parameters p);

// Action 2: plain text -> Base64 text, or Base64 text -> plain text, into the variable.
bool RunStringCipher(Parameters p, const SetVariable& set_variable);

// Actions 3 and 4: the uppercase hexadecimal hash sum of a file or a text, into the variable.
bool RunFileHashing(Parameters p, const SetVariable& set_variable);
bool RunStringHashing(Parameters p, const SetVariable& set_variable);

// Action `id` (1-4, see actions/table.h) on `p`, which holds as many texts as it has
// parameters.
bool RunAction(int32_t id, Parameters p, const SetVariable& set_variable);

}  // namespace varkesh
