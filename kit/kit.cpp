// The window kit; its operations are split over the files of this folder.
#include "kit/kit.h"
