// The precompiled-header hosts need one source of their own.
