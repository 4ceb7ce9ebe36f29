#pragma once
// Ball skins and backgrounds that content packs bring: a pack whose manifest has a "shop" entry
// ({"t_id": 20, "icon": "skin_ball_3", "coin": 900}) becomes a row of the skin table (a model pack,
// its template under "Model/") or of the background table (a texture pack, its pictures under
// "Skins/<folder>/"). A pack that replaces a skin or background already in the tables needs none.
void AddContentPacksToShop();
