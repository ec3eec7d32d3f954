% orderloss help (to be written)
