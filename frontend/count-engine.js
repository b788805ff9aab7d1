'use strict';
// This engine is not built yet: it publishes nothing.
