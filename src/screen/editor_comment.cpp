/*
 * Registers the scene note component so the engine knows its type.
 */
#include "screen/editor_comment.h"

IRONVALE_REGISTER_COMPONENT(Utilities::EditorComment)
