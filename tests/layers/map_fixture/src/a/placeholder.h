// A folder of the map's fixture.
