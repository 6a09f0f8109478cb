// Where a pillar pattern stands, as flights through it see it: read from its collision sprites
// (Pillar::m_childSprites) as they are placed now, moving pillars included. Design points.
#pragma once

class Pillar;

// The height of the middle of the widest free interval between the pattern's sprites, from the
// bottom of the screen to `screenTopPt`: where a flight through it aims.
float pillarGapCentre(const Pillar& pillar, float screenTopPt);
// The x of the right edge of the pattern's rightmost sprite: once it is left of the bird's
// circle, the pattern can touch the bird no more.
float pillarRightEdge(const Pillar& pillar);
