/* Each decision of this function becomes a diamond of the flow chart. */
int classify(const char* text)
{
	if (text == 0)
		return -1;
	int letters = 0;
	while (*text != '\0')
	{
		if (*text >= 'a' && *text <= 'z')
			++letters;
		++text;
	}
	return letters > 3 ? 1 : 0;
}
