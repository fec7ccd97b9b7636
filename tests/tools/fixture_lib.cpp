// fixture library
