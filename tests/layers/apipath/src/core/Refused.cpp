// Core outside core/paths makes no path either.
void me() { api.get<Me>(ApiPath::fromText("/auth/me"), owner, handler); }
