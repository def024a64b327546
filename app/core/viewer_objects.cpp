/*
 * Builds the pixel objects first, since the shapes take their addresses.
 */
#include "app/core/viewer_objects.h"

viewerObjects::viewerObjects(SDL_Surface* screen)
    : plot(screen), get(screen), cercle(&plot, screen->w, screen->h),
      ligne(&plot, screen->w, screen->h), paint(&plot, &get, screen->w, screen->h) {}
