// The one product the game's in-app store sells: a pack of plays (continues), with the price
// text the desktop and Java hosts' sandbox stores show for it.
//
// Written once here, so that what is offered is what is granted: the purchase dialog labels
// its offer and its buy button with it, the desktop host's sandbox store asks for and grants
// exactly its plays, and the Java host's store stand-in reads it through the library.
#pragma once

namespace stage {

struct StoreProduct {
    int plays;              // continues one purchase grants
    const char* priceText;  // what the sandbox stores charge, as the player reads it
};

inline constexpr StoreProduct kStoreProduct{3, "Free in the sandbox"};

}  // namespace stage
