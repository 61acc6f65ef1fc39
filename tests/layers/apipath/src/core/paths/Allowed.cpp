// The path builders make paths.
ApiPath projects() { return ApiPath::fromText(QStringLiteral("/projects")); }
