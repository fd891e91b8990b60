#include "platform/imaging/vImage.h"
