#include "platform/file_system.h"

// The interface is abstract; this file anchors its vtables in one place.
namespace kavelin {}
