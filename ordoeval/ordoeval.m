% ordoeval help (to be written)
