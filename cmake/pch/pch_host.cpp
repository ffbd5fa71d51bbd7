// The precompiled headers' own translation unit: nothing of its own.
