void printTable(int rows, int columns)
{
	for (int r = 0; r < rows; ++r)
	{
		for (int c = 0; c < columns; ++c)
			printf("%4d", r * c);
		printf("\n");
	}
}
