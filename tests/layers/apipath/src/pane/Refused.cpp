// A comment naming ApiPath::fromText is no use of it.
const char* text = "ApiPath::fromText";
void load() { api.send(ApiPath :: fromText(base + "/x"), owner); }
